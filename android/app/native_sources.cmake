# The sources of the game's native library on Android: the same engine, game
# and SDL runtime sources as the desktop program (its main is SDL_main
# there), and the Android entry points. android/app/CMakeLists.txt includes
# this file; scripts/check-android prints the list (one path a line, from
# the repository's top) with
#   cmake -P android/app/native_sources.cmake
get_filename_component(PEBBLEWICK_ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
file(GLOB PEBBLEWICK_NATIVE_SOURCES
     ${PEBBLEWICK_ROOT}/engine/*.cpp ${PEBBLEWICK_ROOT}/platform/sdl/*.cpp ${PEBBLEWICK_ROOT}/platform/android/*.cpp)
file(GLOB_RECURSE PEBBLEWICK_GAME_SOURCES
     ${PEBBLEWICK_ROOT}/app/*.cpp ${PEBBLEWICK_ROOT}/frame/*.cpp ${PEBBLEWICK_ROOT}/activities/*.cpp)
list(APPEND PEBBLEWICK_NATIVE_SOURCES ${PEBBLEWICK_GAME_SOURCES})
list(SORT PEBBLEWICK_NATIVE_SOURCES)

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  foreach(f ${PEBBLEWICK_NATIVE_SOURCES})
    file(RELATIVE_PATH rel ${PEBBLEWICK_ROOT} ${f})
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${rel})
  endforeach()
endif()
