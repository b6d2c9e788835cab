# Every level of the packaged game data is won by the greedy player with at least one seed. The
# player does not aim at jelly or quills, so the collect and jelly levels are tuned to be won by it
# with about half of the seeds 1-6 (a player who aims does better); nor does it keep away from the
# poison vials, and wins a vial level with a quarter to all of the seeds 1-30.
# Levels reported as too hard for this player and waiting for a retune go on knownLost (none now).
# Each table goes to a folder of the run's own, so two runs in one build never write over each other.
add_test(NAME LevelBot.EveryLevelIsWonWithSomeSeed
         COMMAND sh -c "out=$(mktemp -d \"\${TMPDIR:-/tmp}/wordgame-levelbot-$$-XXXXXX\") || exit 1; \"$0\" seeds=1,2,3 jobs=8 out=\"$out\"; s=$?; rm -rf \"$out\"; exit $s"
                 $<TARGET_FILE:levelbot>)
set_tests_properties(LevelBot.EveryLevelIsWonWithSomeSeed PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 300 PROCESSORS 8)
