# Every level of the packaged game data is won by the greedy player with at least one seed. The
# player does not aim at jelly or quills, so the collect and jelly levels are tuned to be won by it
# with about half of the seeds 1-6 (a player who aims does better).
add_test(NAME LevelBot.EveryLevelIsWonWithSomeSeed
         COMMAND levelbot seeds=1,2,3 jobs=8 out=${CMAKE_BINARY_DIR}/levelbot)
set_tests_properties(LevelBot.EveryLevelIsWonWithSomeSeed PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300 PROCESSORS 8)
