# The SDL runtime's sources, one list for the desktop program
# (platform/sdl/CMakeLists.txt) and the Android library
# (android/app/native_sources.cmake):
#   PEBBLEWICK_SDL_SOURCES          the runtime and sdl_main.cpp, on every platform
#   PEBBLEWICK_SDL_DESKTOP_SOURCES  what only the desktop program builds: the
#                                   window driver of `--autoplay`, which stands
#                                   on the autoplayer
get_filename_component(PEBBLEWICK_SDL_DIR ${CMAKE_CURRENT_LIST_DIR} ABSOLUTE)
# A build looks again when a file comes or goes; a script (cmake -P) cannot.
if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB PEBBLEWICK_SDL_SOURCES ${PEBBLEWICK_SDL_DIR}/*.cpp)
else()
  file(GLOB PEBBLEWICK_SDL_SOURCES CONFIGURE_DEPENDS ${PEBBLEWICK_SDL_DIR}/*.cpp)
endif()
set(PEBBLEWICK_SDL_DESKTOP_SOURCES ${PEBBLEWICK_SDL_DIR}/window_driver.cpp)
list(REMOVE_ITEM PEBBLEWICK_SDL_SOURCES ${PEBBLEWICK_SDL_DESKTOP_SOURCES})
