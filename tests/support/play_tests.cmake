# The build pieces every activity's test folder shares. A folder's
# CMakeLists.txt includes this file, then says which program holds its play
# tests and how the autoplayer plays the scene.

# A play-test program: linked against the game and the autoplayer, its cases
# found by GoogleTest.
function(add_play_tests target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE pw_game pw_autoplay_lib GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
endfunction()

# The autoplayer plays a scene to the end once per seed N without mistakes
# (autoplay.<scene>.seedN) and once with them (seed 1N, autoplay.<scene>.seedN.mistakes).
#   add_autoplay_runs(<scene> SEEDS 1 2 3 MISTAKES 0.4 [SET NAME=VALUE ...])
function(add_autoplay_runs scene)
  cmake_parse_arguments(RUN "" "MISTAKES" "SEEDS;SET" ${ARGN})
  set(state)
  foreach(s ${RUN_SET})
    list(APPEND state --set ${s})
  endforeach()
  foreach(seed ${RUN_SEEDS})
    add_test(NAME autoplay.${scene}.seed${seed}
             COMMAND pw_autoplay --scene ${scene} ${state} --seed ${seed})
    add_test(NAME autoplay.${scene}.seed${seed}.mistakes
             COMMAND pw_autoplay --scene ${scene} ${state} --seed 1${seed} --mistakes ${RUN_MISTAKES})
  endforeach()
endfunction()
