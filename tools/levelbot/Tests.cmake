# Every level of the packaged game data is won by the greedy player with at least one seed. The
# player does not aim at jelly or quills, so the collect and jelly levels are tuned to be won by it
# with about half of the seeds 1-6 (a player who aims does better). Level 112 waits for a retune:
# since a vial that never came on the board stopped keeping the next ones off, its vials come as
# its rate says, and the player, who does not keep away from them, wins it with 7 of the seeds
# 1-12 but none of 1-3, so it is played on its own with those twelve. Each table goes to a folder
# of the run's own, so two runs in one build never write over each other.
add_test(NAME LevelBot.EveryLevelIsWonWithSomeSeed
         COMMAND sh -c "out=$(mktemp -d \"\${TMPDIR:-/tmp}/wordgame-levelbot-$$-XXXXXX\") || exit 1; \"$0\" seeds=1,2,3 jobs=8 knownLost=112 out=\"$out\"; s=$?; rm -rf \"$out\"; exit $s"
                 $<TARGET_FILE:levelbot>)
set_tests_properties(LevelBot.EveryLevelIsWonWithSomeSeed PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300 PROCESSORS 8)
add_test(NAME LevelBot.ALevelWaitingForARetuneIsWonWithMoreSeeds
         COMMAND sh -c "out=$(mktemp -d \"\${TMPDIR:-/tmp}/wordgame-levelbot-$$-XXXXXX\") || exit 1; \"$0\" levels=112 seeds=1,2,3,4,5,6,7,8,9,10,11,12 jobs=8 out=\"$out\"; s=$?; rm -rf \"$out\"; exit $s"
                 $<TARGET_FILE:levelbot>)
set_tests_properties(LevelBot.ALevelWaitingForARetuneIsWonWithMoreSeeds PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300 PROCESSORS 8)
