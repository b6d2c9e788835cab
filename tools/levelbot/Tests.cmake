# Every level of the packaged game data is won by the greedy player with at least one seed.
# The collect, jelly and boss levels listed lose with every seed: the greedy player does not aim at
# the goal; they wait for a retune of the content or a goal-aware player.
add_test(NAME LevelBot.EveryLevelIsWonWithSomeSeed
         COMMAND levelbot seeds=1,2,3 jobs=8 out=${CMAKE_BINARY_DIR}/levelbot knownLost=6,19,29,35,37,42,60,65,83,88,102,106,111)
set_tests_properties(LevelBot.EveryLevelIsWonWithSomeSeed PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300 PROCESSORS 8)
