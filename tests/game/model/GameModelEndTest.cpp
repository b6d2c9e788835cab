/*
 * Plays short scripted levels in the score, items, jelly, collect, boss, words, time and tasks
 * modes and checks which ends the model reports, and in what order. Each table row holds a mode,
 * level params, text steps, the expected ends and sometimes a board layout. The single
 * parameterized test starts the level through the fixture, runs the steps in order and compares
 * the recorded ends with the row. gtest builds a new fixture for each row, so a row has to reach
 * its situation by its own steps.
 */
#include "game/GameModelFixture.h"

using namespace levelrows;
using platform::Value;

namespace {

// The table fills these fields by position, so a new field belongs after layout, with a default,
// or the existing rows no longer line up. An empty ends list is a real expectation: the steps must
// not end the level.
struct EndCase {
    const char* name;
    const char* mode;
    Value params;
    std::vector<std::string> steps;
    std::vector<std::string> ends;
    // Rows that leave this out play on the "." board. The two jelly rows that need ink on the
    // board from the start give their own layout.
    const char* layout = ".";
};

// gtest prints a failing row through this operator. It has to stay in the namespace of EndCase,
// where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const EndCase& c) { return os << c.name; }

// Both goals must be met: two E tiles and one word task of 4. The crossBomb step advances the word
// task, while the wrappedBomb step in the second tasks row leaves it open, so that level runs out
// of moves.
const Value kTasks = arr({obj({{"taskType", "useLetter"}, {"target", "E"}, {"amount", 2}}),
                          obj({{"taskType", "makeWord"}, {"target", 4}, {"amount", 1}})});

// The rows turn on 400 points as the first star, so 399 holds none. In the first row 500 points
// give the star, the first word leaves one of two moves and its settle ends nothing; the second
// word leaves 0 and its settle completes the level.
std::vector<EndCase> endCases()
{
    using S = std::vector<std::string>;
    using E = std::vector<std::string>;
    // Several rows depend on the end test running again at a later settle. With 399 points "time
    // 0" reports outOfTime and the settle after it reports it once more, hence two entries. With
    // one point added before that settle the total is 400 and the second entry becomes "complete".
    return {
        // Score mode: won when its moves are spent holding a star, never before.
        {"score_wins_at_the_end_of_its_moves", "score", obj({{"moves", 2}}),
         S{"gems 500", "word 0", "settle", "word 0", "settle"}, E{"complete"}},
        {"score_does_not_end_early", "score", obj({{"moves", 3}}), S{"gems 1000", "word 0", "settle"}, E{}},
        {"score_without_a_star_asks_to_continue", "score", obj({{"moves", 1}}), S{"gems 399", "word 0", "settle"},
         E{"outOfMoves"}},
        // Items mode needs both the tiles and a star.
        {"items_tiles_without_a_star_wait", "items", obj({{"moves", 5}, {"items", 30}}),
         S{"destroy 30", "gems 380", "settle"}, E{}},
        {"items_completes_when_the_star_comes", "items", obj({{"moves", 5}, {"items", 30}}),
         S{"destroy 30", "gems 380", "settle", "gems 20", "settle"}, E{"complete"}},
        {"items_out_of_moves_first", "items", obj({{"moves", 1}, {"items", 30}}),
         S{"destroy 30", "gems 380", "word 0", "settle"}, E{"outOfMoves"}},
        // Jelly mode.
        {"jelly_without_ink_completes_with_a_star", "jelly", obj({{"moves", 5}}), S{"settle", "gems 400", "settle"},
         E{"complete"}},
        {"jelly_ink_removed_past_zero_still_completes", "jelly", obj({{"moves", 5}}),
         S{"ink 2", "gems 400", "settle"}, E{"complete"}},
        {"jelly_needs_every_ink_layer", "jelly", obj({{"moves", 5}}),
         S{"ink 1", "gems 400", "settle", "ink 2", "settle"}, E{"complete"}, ". j1 j2"},
        {"jelly_ink_left_when_moves_end", "jelly", obj({{"moves", 1}}), S{"ink 1", "gems 900", "word 0", "settle"},
         E{"outOfMoves"}, "j2 ."},
        // Collect mode.
        {"collect_with_an_empty_list_completes_with_a_star", "collect", obj({{"moves", 5}}),
         S{"gems 400", "settle"}, E{"complete"}},
        {"collect_needs_every_quill", "collect",
         obj({{"moves", 5}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 3}})})}}),
         S{"gems 400", "quill 2", "settle", "quill 1", "settle"}, E{"complete"}},
        {"collect_quills_past_zero_still_complete", "collect",
         obj({{"moves", 5}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 1}})})}}),
         S{"quill 2", "gems 400", "settle"}, E{"complete"}},
        {"collect_quills_missing_when_moves_end", "collect",
         obj({{"moves", 1}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 3}})})}}),
         S{"gems 400", "quill 2", "word 0", "settle"}, E{"outOfMoves"}},
        // Boss mode.
        {"boss_dead_below_a_star_goes_on", "boss", obj({{"moves", 5}}), S{"boss 0", "gems 300", "settle"}, E{}},
        {"boss_dead_with_a_star_completes", "boss", obj({{"moves", 5}}),
         S{"boss 1", "boss 0", "gems 300", "settle", "gems 100", "settle"}, E{"complete"}},
        {"boss_alive_when_moves_end", "boss", obj({{"moves", 1}}), S{"boss 1", "gems 5000", "word 0", "settle"},
         E{"outOfMoves"}},
        // Words mode: the last move's settle decides.
        {"words_completes_on_the_last_word_with_a_star", "words", obj({{"moves", 3}}),
         S{"gems 400", "word 0", "word 0", "settle", "word 0", "settle"}, E{"complete"}},
        {"words_without_a_star_then_extra_moves", "words", obj({{"moves", 2}}),
         S{"word 0", "word 0", "settle", "moves 2", "word 0", "gems 400", "settle"}, E{"outOfMoves", "complete"}},
        // Time mode: only the clock ends it.
        {"time_never_ends_early", "time", obj({{"time", 60}}), S{"gems 5000", "word 0", "settle", "time 1"}, E{}},
        {"time_out_with_a_star_completes", "time", obj({{"time", 60}}), S{"gems 400", "time 0"}, E{"complete"}},
        {"time_out_one_point_short_asks_to_continue", "time", obj({{"time", 60}}), S{"gems 399", "time 0", "settle"},
         E{"outOfTime", "outOfTime"}},
        {"time_late_points_complete_on_the_next_settle", "time", obj({{"time", 60}}),
         S{"gems 399", "time -3", "gems 1", "settle"}, E{"outOfTime", "complete"}},
        // Tasks mode.
        {"tasks_all_achieved_with_a_star", "tasks", obj({{"moves", 5}, {"tasks", kTasks}}),
         S{"letter E", "gems 400", "settle", "letter E", "bomb crossBomb", "settle"}, E{"complete"}},
        {"tasks_unfinished_when_moves_end", "tasks", obj({{"moves", 1}, {"tasks", kTasks}}),
         S{"letter E", "letter E", "bomb wrappedBomb", "gems 900", "word 0", "settle"}, E{"outOfMoves"}},
        // The end test is silent while the board is not played or a vial went off.
        {"nothing_while_not_playing", "items", obj({{"moves", 1}, {"items", 1}}),
         S{"destroy 1", "gems 400", "stop", "settle"}, E{}},
        {"vial_blocks_until_the_antidote", "items", obj({{"moves", 1}, {"items", 1}}),
         S{"destroy 1", "gems 400", "exploded 1", "settle", "exploded 0", "settle"}, E{"complete"}},
        {"a_level_completes_once", "items", obj({{"moves", 3}, {"items", 1}}),
         S{"destroy 1", "gems 400", "settle", "settle", "word 0", "settle"}, E{"complete"}},
    };
}

// The fixture brings the model and the step runner, and the second base supplies GetParam().
struct EndTest : GameModelFixture, ::testing::WithParamInterface<EndCase> {};

} // namespace

TEST_P(EndTest, ScoringSequenceReachesItsEnd)
{
    const auto& c = GetParam();
    // Rows are const and handed out by reference, so the level gets a clone of the params to work
    // on.
    play(c.mode, c.params.clone(), Value(c.layout));
    run(c.steps);
    // The whole list is compared, so a surplus end fails as surely as a missing one. That is how
    // a_level_completes_once catches a second "complete" after its later settles.
    EXPECT_EQ(ends(), c.ends);
}

// gtest builds the test names from this function and accepts just letters, digits and underscores,
// without duplicates. Row names must keep to that.
INSTANTIATE_TEST_SUITE_P(EveryMode, EndTest, ::testing::ValuesIn(endCases()),
                         [](const auto& info) { return std::string(info.param.name); });
