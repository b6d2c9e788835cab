/*
 * Pins down how the level, lock and chest tables are read and what the getters derive from them.
 * Each test builds rows with the levelrows helpers, hands them to a load method and checks the
 * stored records or a computed answer such as a threshold, a goal text or an access decision. The
 * model is tied to a user model, whose list of areas decides which levels and locks are open, so
 * the access tests load user data before they ask. Malformed rows are expected to be dropped with
 * one log line each, while the rest of the section loads.
 */
#include "game/model/LevelsModel.h"
#include "game/model/UserModel.h"
#include "game/LevelRows.h"

#include <gtest/gtest.h>

using namespace levelrows;
using game::LevelsModel;
using game::UserModel;
using platform::Value;

namespace {

// The user has to be declared before the levels: members are built in declaration order, and the
// levels model is constructed from the user.
struct LevelsFixture : ::testing::Test {
    UserModel user;
    LevelsModel levels{user};

    // Sets the open areas by loading a whole user record that holds nothing else.
    void areas(std::initializer_list<Value> list) { user.loadUserData(obj({{"areas", arr(list)}})); }
};

} // namespace

// A threshold is the percentage of the level's score, rounded down: 75% of 333 is 249.75 and gives
// 249, and 50% gives 166 from 166.5. Where the row lists two percentages, the third star takes the
// full score.
TEST_F(LevelsFixture, ThresholdsFollowTheStarPercentagesOfTheBaseScore)
{
    struct Case {
        Value stars;
        int score;
        int t1, t2, t3;
    } cases[] = {
        {arr({40, 70}), 1000, 400, 700, 1000},
        {arr({40, 70, 90}), 1000, 400, 700, 900},
        {arr({33.3, 70}), 1000, 333, 700, 1000},
        {arr({50, 75}), 333, 166, 249, 333},
    };
    Value rows = Value::array();
    int n = 0;
    for (const auto& c : cases)
        rows.push(level(++n, "score", c.stars, obj({{"score", c.score}, {"moves", 10}})));
    levels.loadLevels(rows);
    n = 0;
    for (const auto& c : cases) {
        ++n;
        EXPECT_EQ(levels.getLevelThreshold(1, n), c.t1) << "level " << n;
        EXPECT_EQ(levels.getLevelThreshold(2, n), c.t2) << "level " << n;
        // The extra 12345 must not displace the result from the row's own score: level 1 still
        // answers 1000.
        EXPECT_EQ(levels.getLevelThreshold(3, n, 12345), c.t3) << "level " << n;
        // Stars run from 1 to 3; a fourth has no threshold and reads 0.
        EXPECT_EQ(levels.getLevelThreshold(4, n), 0);
    }
    // The missing third percentage is filled in as 100 at load time, so code that reads stars can
    // count on three entries.
    EXPECT_EQ(levels.getLevel(3)->stars, (std::vector<double>{33.3, 70, 100}));
}

// A field that the row leaves out stays at zero or empty, so a missing limit can be told from a
// given one.
TEST_F(LevelsFixture, RecordFieldsComeFromTheRowWithoutDefaults)
{
    levels.loadLevels(arr({
        level(1, "words", arr({40, 70}), obj({{"moves", 12}, {"score", 500}, {"vialMoves", 4}}), ".", "12.5, 40"),
        level(2, "items", arr({40, 70}), obj({{"moves", 12}, {"items", 30}})),
        level(3, "collect", arr({40, 70}), obj({{"time", 60}})),
    }));
    auto words = levels.getLevel(1);
    ASSERT_TRUE(words);
    EXPECT_EQ(words->number, 1);
    EXPECT_EQ(words->mode, "words");
    EXPECT_EQ(words->moves, 12);
    // The words count is taken from moves, and just in words mode: level 2 also has 12 moves, yet
    // its words stay 0.
    EXPECT_EQ(words->words, 12);
    EXPECT_EQ(words->vialMoves, 4);
    // The space after the comma in "12.5, 40" is accepted, and the fraction is kept.
    EXPECT_EQ(words->pos, (platform::Point{12.5, 40}));
    EXPECT_EQ(levels.getLevel(2)->words, 0);
    EXPECT_EQ(levels.getLevel(2)->items, 30);
    auto collect = levels.getLevel(3);
    EXPECT_EQ(collect->moves, 0);
    EXPECT_EQ(collect->collectablesRate, 0);
    EXPECT_EQ(collect->time, 60);
    EXPECT_TRUE(collect->collect.empty());
    EXPECT_TRUE(collect->tasks.empty());
}

// Level 2 is a tasks level with no tasks of its own, placed right after one that has two; anything
// carried over from the previous row would show up there.
TEST_F(LevelsFixture, TasksAndCollectGoalsBelongToTheirOwnRow)
{
    levels.loadLevels(arr({
        level(1, "tasks", arr({40, 70}),
              obj({{"tasks", arr({obj({{"taskType", "useLetter"}, {"target", "E"}, {"amount", 5}}),
                                  obj({{"taskType", "makeWord"}, {"target", 4}, {"amount", 2}, {"achieved", 1}})})}})),
        level(2, "tasks", arr({40, 70}), obj({{"moves", 9}})),
        level(3, "collect", arr({40, 70}),
              obj({{"collect", arr({obj({{"id", "q1"}, {"qnt", 3}}), obj({{"id", "j1"}, {"qnt", 2}})})}})),
    }));
    const auto& tasks = levels.getLevel(1)->tasks;
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->taskType, game::TaskVO::LETTER_TASK);
    // The target stays a Value because its kind depends on the task: a letter such as "E" here, a
    // number such as 4 for the next one.
    EXPECT_EQ(tasks[0]->target, Value("E"));
    EXPECT_EQ(tasks[0]->amount, 5);
    EXPECT_EQ(tasks[1]->taskType, game::TaskVO::WORD_TASK);
    EXPECT_EQ(tasks[1]->target.toInt32(), 4);
    EXPECT_EQ(tasks[1]->achieved, 1);
    EXPECT_TRUE(levels.getLevel(2)->tasks.empty());
    // Goals keep the order of the row, since the vectors are compared element by element.
    EXPECT_EQ(levels.getLevel(3)->collect,
              (std::vector<game::LevelVO::CollectGoal>{{"q1", 3}, {"j1", 2}}));
}

// Each bad row breaks one rule while the rest of it is well formed, so a check that goes missing
// lets exactly that level through. The last row is good and proves that loading goes on after a
// failure.
TEST_F(LevelsFixture, RowsOfTheWrongShapeAreSkippedAndTheRestKept)
{
    std::vector<std::string> log;
    levels.setLogger([&](const std::string& line) { log.push_back(line); });
    Value good = obj({{"moves", 10}, {"score", 100}});
    levels.loadLevels(arr({
        Value("not a row"),
        arr({Value(2), Value("score")}),                                   // too short
        level(3, "score", Value("40,70"), good),                           // stars not a list
        level(4, "score", arr({40, 70}), Value("moves")),                  // params not an object
        level(5, "score", arr({40, 70}), good, ".", Value(7)),             // position not a text
        level(6, "score", arr({40, 70}), good, ".", "x,y"),                // position not numbers
        level(12, "score", arr({40, 70}), good, ".", "1e300,5"),           // position off any map
        level(7, "score", arr({40, Value("a")}), good),                    // percentage not a number
        level(8, "score", arr({40}), good),                                // a single percentage
        level(9, "score", arr({40, 70}), obj({{"moves", "ten"}})),         // parameter not a number
        level(10, "score", arr({40, 70}), obj({{"tasks", arr({Value(3)})}})), // task not an object
        level(11, "score", arr({40, 70}), good, Value(12)),                // layout not a text
        arr({Value(2.5), Value("score"), arr({40, 70}), good, Value("."), Value(""), Value("1,1")}),
        arr({Value(0), Value("score"), arr({40, 70}), good, Value("."), Value(""), Value("1,1")}),
        level(20, "score", arr({40, 70}), good),
    }));
    ASSERT_EQ(levels.levels().size(), 1u);
    EXPECT_TRUE(levels.getLevel(20));
    EXPECT_FALSE(levels.getLevel(3));
    // Fourteen of the fifteen rows are bad, and each gives one line, however early the check
    // fails.
    ASSERT_EQ(log.size(), 14u);
    // Row numbers in the log count from 0. As the first rows all fail, log[2] belongs to row 2,
    // the one whose stars are a text.
    EXPECT_NE(log[2].find("LEVELS row 2"), std::string::npos) << log[2];
}

// The huge number 2000000000 shows that storage must go by key: a list indexed by level number
// would need two billion slots. Three rows with two distinct numbers leave two levels.
TEST_F(LevelsFixture, LevelsAreKeptByNumberAndALaterRowReplacesAnEarlierOne)
{
    levels.loadLevels(arr({
        level(2000000000, "score", arr({40, 70}), obj({{"moves", 5}})),
        level(7, "score", arr({40, 70}), obj({{"moves", 5}})),
        level(7, "time", arr({40, 70}), obj({{"time", 90}})),
    }));
    EXPECT_EQ(levels.levels().size(), 2u);
    EXPECT_EQ(levels.getMode(7), game::LevelMode::Time);
    EXPECT_EQ(levels.getLevel(2000000000)->moves, 5);
    EXPECT_FALSE(levels.getLevel(8));
}

TEST_F(LevelsFixture, ModeTextureAndGoalText)
{
    levels.setTextLookup([](const std::string& key, const std::vector<std::string>& args) {
        std::string s = key;
        for (const auto& a : args)
            s += "|" + a;
        return s;
    });
    // Level 9 has a mode that does not exist and level 7 a "combos" task that is not known. Both
    // rows still load; the unknown part just yields no text.
    levels.loadLevels(arr({
        level(1, "score", arr({40, 70}), obj({{"moves", 15}}), Value(".")),
        level(2, "time", arr({40, 70}), obj({{"time", 90}, {"score", 1000}})),
        level(3, "words", arr({40, 70}), obj({{"moves", 12}})),
        level(4, "items", arr({40, 70}), obj({{"items", 30}})),
        level(5, "jelly", arr({40, 70}), obj({})),
        level(6, "collect", arr({40, 70}),
              obj({{"collect", arr({obj({{"id", "q1"}, {"qnt", 4}}), obj({{"id", "q2"}, {"qnt", 3}})})}})),
        level(7, "tasks", arr({40, 70}),
              obj({{"tasks", arr({obj({{"taskType", "useLetter"}, {"target", "E"}, {"amount", 6}}),
                                  obj({{"taskType", "makeWord"}, {"target", 4}, {"amount", 1}}),
                                  obj({{"taskType", "makeWord"}, {"target", 5}, {"amount", 2}}),
                                  obj({{"taskType", "combos"}, {"target", 3}, {"amount", 2}})})}})),
        level(8, "boss", arr({40, 70}), obj({})),
        level(9, "race", arr({40, 70}), obj({})),
        level(10, "score", arr({40, 70}), obj({{"moves", 15}, {"score", 2500000}})),
    }));
    // The texture name is the mode's text with "Mode" added.
    EXPECT_EQ(levels.getModeTexture(1), "scoreMode");
    // Score and time levels name their one-star score; a tasks level lists each task it knows.
    const char* goals[] = {"goals_modeGoal_moves|15|0", "goals_modeGoal_time|90|400", "goals_modeGoal_words|12",
                           "goals_modeGoal_items|30", "goals_modeGoal_jelly", "goals_modeGoal_collect|7",
                           "goals_modeGoal_tasks\ngoals_task_useLetter|6|E\ngoals_task_crossBomb|1\ngoals_task_wrappedBomb|2",
                           "goals_modeGoal_boss", "", "goals_modeGoal_moves|15|1,000,000"};
    // Worked values: level 2 shows 400, which is 40% of 1000; level 6 shows 7, the sum of 4 and 3;
    // level 10 shows 40% of 2500000 with thousands separators. In level 7 a makeWord target of 4
    // becomes the crossBomb line and 5 the wrappedBomb line.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(levels.getGoalDescription(i + 1), goals[i]) << "level " << i + 1;
}

// The last open area picks the lock that sets the limit. With area 1 the first lock's start of 21
// closes level 21 and up; with area 2 the limit moves to 41, so level 40 is open although it lies
// past the first lock's end of 30.
TEST_F(LevelsFixture, AccessRuleFollowsTheLocksInRowOrder)
{
    Value rows = Value::array();
    for (int n : {1, 20, 21, 25, 40, 41, 60})
        rows.push(level(n, "score", arr({40, 70}), obj({{"moves", 5}})));
    levels.loadLevels(rows);
    // Columns are lock number, first level, last level, position and an optional map; the second
    // lock omits the map.
    levels.loadLocks(arr({arr({Value(1), Value(21), Value(30), Value("100,200"), Value(1)}),
                          arr({Value(2), Value(41), Value(60), Value("100,900")})}));
    // Levels 30, 99 and 0 have no row, so they stay closed even where no lock holds them back.
    struct Case {
        int lastArea;
        int level;
        bool allowed;
    } cases[] = {
        {1, 1, true},   {1, 20, true},  {1, 21, false}, {1, 25, false}, {2, 25, true},
        {2, 40, true},  {2, 41, false}, {3, 41, true},  {3, 60, true},  {3, 30, false},
        {3, 99, false}, {1, 0, false},
    };
    for (const auto& c : cases) {
        areas({Value(c.lastArea)});
        EXPECT_EQ(levels.isAllowedLevel(c.level), c.allowed) << "area " << c.lastArea << " level " << c.level;
    }
    // An omitted map column reads as 0.
    EXPECT_EQ(levels.locks()[1]->map, 0);
}

// Locks are followed from the first one for as long as their areas are open, and a gap ends the
// walk: areas 1 and 3 give lock 1, and area 2 alone gives none. The order of the areas does not
// matter, and area 4, which has no lock, leaves the answer at lock 3.
TEST_F(LevelsFixture, NextLockIsTheLastOneWhoseAreaIsOpen)
{
    levels.loadLocks(arr({arr({Value(1), Value(21), Value(30), Value("0,0")}),
                          arr({Value(2), Value(41), Value(60), Value("0,0")}),
                          arr({Value(3), Value(61), Value(90), Value("0,0")})}));
    struct Case {
        std::vector<int> areas;
        int lockNo; // 0: none
    } cases[] = {
        {{1}, 1}, {{1, 2}, 2}, {{2, 1}, 2}, {{2}, 0}, {{1, 3}, 1}, {{1, 2, 3}, 3}, {{1, 2, 3, 4}, 3},
    };
    for (const auto& c : cases) {
        Value list = Value::array();
        for (int a : c.areas)
            list.push(a);
        user.loadUserData(obj({{"areas", list}}));
        auto lock = levels.getNextLock();
        EXPECT_EQ(lock ? lock->lockNo : 0, c.lockNo) << "areas starting " << c.areas.front();
    }
    // No areas at all.
    LevelsModel empty{user};
    EXPECT_FALSE(empty.getNextLock());
}

// Locks and chests need their first four columns; the fifth, the map, may be missing.
TEST_F(LevelsFixture, LockAndChestRowsOfTheWrongShapeAreSkipped)
{
    int logged = 0;
    levels.setLogger([&](const std::string&) { ++logged; });
    levels.loadLocks(arr({arr({Value(1), Value(21), Value(30)}), Value(5),
                          arr({Value("a"), Value(21), Value(30), Value("0,0")}),
                          arr({Value(2), Value(41), Value(60), Value("5,6"), Value(2)})}));
    ASSERT_EQ(levels.locks().size(), 1u);
    EXPECT_EQ(levels.locks()[0]->lockNo, 2);
    EXPECT_EQ(levels.locks()[0]->pos, (platform::Point{5, 6}));
    EXPECT_EQ(levels.locks()[0]->map, 2);

    levels.loadChests(arr({arr({Value(1), Value(10), obj({{"coins", 50}}), Value("1,2")}),
                           arr({Value(2), Value(20), Value("coins"), Value("1,2")}),
                           arr({Value(3), Value(30)}),
                           arr({Value(1), Value(40), obj({{"cash", 5}}), Value("3,4"), Value(1)})}));
    // Chest 1 appears twice and both records stay in the list, unlike levels, where the later row
    // wins. The lookup returns the first, with 10 stars.
    ASSERT_EQ(levels.chests().size(), 2u);
    auto first = levels.getChest(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->stars, 10);
    EXPECT_EQ(first->coins, 50);
    EXPECT_EQ(first->cash, 0);
    EXPECT_EQ(first->map, 0);
    EXPECT_FALSE(levels.getChest(2));
    // Three lock rows and two chest rows were refused.
    EXPECT_EQ(logged, 5);
}

// A load starts from an empty section instead of merging: level 1 and lock 1 are gone after the
// second round, although nothing in the new rows has their numbers.
TEST_F(LevelsFixture, LoadingASectionAgainReplacesIt)
{
    levels.loadLevels(arr({level(1, "score", arr({40, 70}), obj({{"moves", 5}}))}));
    levels.loadLocks(arr({arr({Value(1), Value(21), Value(30), Value("0,0")})}));
    levels.loadLevels(arr({level(2, "score", arr({40, 70}), obj({{"moves", 5}}))}));
    levels.loadLocks(arr({arr({Value(2), Value(41), Value(30), Value("0,0")})}));
    EXPECT_FALSE(levels.getLevel(1));
    EXPECT_TRUE(levels.getLevel(2));
    ASSERT_EQ(levels.locks().size(), 1u);
    EXPECT_EQ(levels.locks()[0]->lockNo, 2);
}

TEST_F(LevelsFixture, MissingSectionsLeaveTheListsEmpty)
{
    std::vector<std::string> log;
    levels.setLogger([&](const std::string& line) { log.push_back(line); });
    // Undefined and null both count as a missing section, while an empty object is a value of the
    // wrong kind and causes the one log line.
    levels.loadLevels(Value());
    levels.loadLocks(Value::null());
    levels.loadChests(obj({}));
    EXPECT_TRUE(levels.levels().empty());
    EXPECT_TRUE(levels.locks().empty());
    EXPECT_FALSE(levels.getChest(1));
    // Getters answer for a level that does not exist with a neutral value, so callers need not
    // look the level up first.
    EXPECT_EQ(levels.getMode(1), game::LevelMode::None);
    EXPECT_EQ(levels.getLevelThreshold(1, 1), 0);
    // A missing section is normal; a section of another kind is worth a line.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("CHESTS"), std::string::npos);
}

// Commas separate the rows of a layout and spaces its cells.
TEST_F(LevelsFixture, LayoutIsParsedAndCounted)
{
    levels.loadLevels(arr({
        level(1, "jelly", arr({40, 70}), obj({{"moves", 5}}), ". j1 j2, gl - r1:i1, e:j2 q1 q1"),
        level(2, "score", arr({40, 70}), obj({{"moves", 5}}), "null"),
        level(3, "score", arr({40, 70}), obj({{"moves", 5}}), Value()),
    }));
    auto l = levels.getLevel(1);
    ASSERT_EQ(l->layout.size(), 3u);
    EXPECT_EQ(l->currLetters, 4);
    // The jelly count adds up the digits after j: 1 for j1, 2 for j2 and 2 for e:j2 make 5.
    EXPECT_EQ(levels.getJellyNo(1), 5);
    EXPECT_EQ(levels.getBossLettersNo(1), 1);
    auto items = levels.getDefaultItemsNo(1, {game::Serializer::QUILL_COLLECTABLE, game::Serializer::NORMAL, 7});
    // The result is indexed by item id, so 23 entries reach up to index 22, which counts the two
    // q1 cells. Id 7 is asked for but does not occur, and reads 0.
    ASSERT_EQ(items.size(), 23u);
    EXPECT_EQ(items[22], 2);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(items[7], 0);
    // Neither the text "null" nor an undefined layout refuses the row; the level is kept with an
    // empty board.
    for (int n : {2, 3}) {
        EXPECT_TRUE(levels.getLevel(n)->layout.empty());
        EXPECT_EQ(levels.getLevel(n)->currLetters, 0);
        EXPECT_EQ(levels.getJellyNo(n), 0);
    }
}

// The board holds at most 9 rows of 9 cells, 81 in all. A tenth row or a tenth cell refuses the
// whole level instead of being cut off.
TEST_F(LevelsFixture, LayoutLargerThanTheBoardIsRefused)
{
    const std::string nine = ". . . . . . . . .";
    std::string nineRows = nine;
    // Starts at 1 because nineRows already holds the first row.
    for (int i = 1; i < 9; ++i)
        nineRows += "," + nine;
    levels.loadLevels(arr({
        level(1, "score", arr({40, 70}), obj({{"moves", 5}}), Value(nineRows)),
        level(2, "score", arr({40, 70}), obj({{"moves", 5}}), Value(nineRows + "," + nine)),
        level(3, "score", arr({40, 70}), obj({{"moves", 5}}), Value(nine + " .")),
        level(4, "score", arr({40, 70}), obj({{"moves", 5}}), Value("  " + nine + "  ")),
    }));
    EXPECT_TRUE(levels.getLevel(1));
    EXPECT_EQ(levels.getLevel(1)->currLetters, 81);
    EXPECT_FALSE(levels.getLevel(2));
    EXPECT_FALSE(levels.getLevel(3));
    // Spaces at either end do not count as cells, so this row still has nine.
    EXPECT_TRUE(levels.getLevel(4));
}
