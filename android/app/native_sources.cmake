# The sources of the game's native library on Android: what the desktop
# program builds (the engine, the game, the SDL runtime and sdl_main.cpp,
# whose main is SDL_main there) less what only the desktop program builds
# (platform/sdl/sources.cmake: the window driver of `--autoplay`), and the
# Android entry points. The autoplayer stays out: a phone starts the game
# with no options, so `--autoplay` could never be asked for there, and the
# autoplayer would bring the headless runtime into the app with it.
# android/app/CMakeLists.txt includes this file; scripts/check-android
# prints the list (one path a line, from the repository's top) with
#   cmake -P android/app/native_sources.cmake
get_filename_component(PEBBLEWICK_ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
include(${PEBBLEWICK_ROOT}/platform/sdl/sources.cmake)
file(GLOB PEBBLEWICK_NATIVE_SOURCES ${PEBBLEWICK_ROOT}/engine/*.cpp ${PEBBLEWICK_ROOT}/platform/android/*.cpp)
file(GLOB_RECURSE PEBBLEWICK_GAME_SOURCES
     ${PEBBLEWICK_ROOT}/app/*.cpp ${PEBBLEWICK_ROOT}/frame/*.cpp ${PEBBLEWICK_ROOT}/activities/*.cpp)
list(APPEND PEBBLEWICK_NATIVE_SOURCES ${PEBBLEWICK_SDL_SOURCES} ${PEBBLEWICK_GAME_SOURCES})
list(SORT PEBBLEWICK_NATIVE_SOURCES)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(f ${PEBBLEWICK_NATIVE_SOURCES})
    file(RELATIVE_PATH rel ${PEBBLEWICK_ROOT} ${f})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${rel})
  endforeach()
endif()
