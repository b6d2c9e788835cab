/*
 * Feeds thousands of randomly shaped rows to the level, lock and chest loaders, then queries and
 * plays what was kept, so that a bad row shows up as a crash or a broken invariant. Garbage makes
 * the input: rows are filled by a recursive generator whose leaves are odd scalars. The test loads
 * the three sections once, walks a range of level numbers through the getters and a short game,
 * and finally weighs the log count against the levels kept.
 */
#include "game/model/GameModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/ProfileModel.h"
#include "game/model/UserModel.h"
#include "game/LevelRows.h"
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

using namespace levelrows;
using platform::Value;

namespace {

// Values of every kind, biased towards the shapes a row holds so that many rows get far in.
struct Garbage {
    // The fixed seed repeats the same rows from run to run of one build; another standard library
    // may turn the engine's numbers into other picks.
    std::mt19937 rng{20261226};

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

    Value scalar()
    {
        switch (pick(10)) {
        case 0: return Value();
        case 1: return Value::null();
        case 2: return Value(pick(2) == 1);
        case 3: return Value(pick(200) - 50);
        case 4: return Value(std::numeric_limits<double>::quiet_NaN());
        case 5: return Value(1e300 * (pick(2) ? 1 : -1));
        case 6: return Value(pick(1000) / 7.0);
        // The text is 26 characters long, so pick(27) cuts it anywhere from empty to whole, even
        // in the middle of a cell.
        case 7: return Value(std::string(". j1 gl q1 - e:j2 r1:i1 , ").substr(0, static_cast<size_t>(pick(27))));
        case 8: return Value(std::to_string(pick(500)) + "," + std::to_string(pick(500)));
        default: return Value("");
        }
    }
    Value any(int depth = 0)
    {
        // From depth 3 on the kind is forced to 0, which ends the recursion after three nested
        // containers; kinds 0 and 3 both give a scalar.
        int kind = depth > 2 ? 0 : pick(4);
        if (kind == 1) {
            Value a = Value::array();
            for (int i = pick(5); i > 0; --i)
                a.push(any(depth + 1));
            return a;
        }
        if (kind == 2) {
            static const char* keys[] = {"score", "moves", "time", "tasks", "collect", "id", "qnt", "taskType",
                                         "target", "amount", "coins", "cash", "items"};
            Value o = Value::object();
            // The 13 is the length of keys and has to change with it.
            for (int i = pick(6); i > 0; --i)
                o.set(keys[pick(13)], any(depth + 1));
            return o;
        }
        return scalar();
    }
    Value row(int columns)
    {
        Value r = Value::array();
        // Gives 0 to columns + 1 cells, so a row may be short, exact or one too long.
        for (int i = pick(columns + 2); i > 0; --i)
            r.push(any());
        if (pick(3) == 0)
            r.set(size_t(0), Value(pick(30)));
        return r;
    }
};

} // namespace

TEST(LevelsModelGarbage, RowsOfAnyShapeAreReadOrSkippedNeverACrash)
{
    platform::EventDispatcher dispatcher;
    game::UserModel user;
    game::FriendsModel friends;
    game::ProfileModel profile;
    game::LevelsModel levels{user};
    game::GameModel model{dispatcher, levels, user, friends, profile};
    int logged = 0;
    levels.setLogger([&](const std::string&) { ++logged; });
    Garbage g;

    const int kRows = 2000;
    Value rows = Value::array(), locks = Value::array(), chests = Value::array();
    for (int i = 0; i < kRows; ++i) {
        Value r = g.row(8);
        // Give some rows every column of the right kind but random contents.
        if (g.pick(2) == 0)
            r = level(g.pick(30) + 1, "score", arr({g.scalar(), g.scalar()}), g.pick(2) ? g.any() : obj({}),
                      g.scalar(), g.scalar());
        rows.push(r);
        locks.push(g.row(5));
        chests.push(g.row(5));
    }
    levels.loadLevels(rows);
    // Taken before the locks and chests load, because they log through the same counter.
    const int levelsLogged = logged;
    levels.loadLocks(locks);
    levels.loadChests(chests);

    size_t kept = 0;
    for (int n = 0; n < 40; ++n) {
        kept += levels.getLevel(n) ? 1 : 0;
        levels.getGoalDescription(n);
        levels.getJellyNo(n);
        levels.getBossLettersNo(n);
        levels.getDefaultItemsNo(n, {-1, 0, 22, 9999});
        for (int star = 0; star <= 4; ++star)
            levels.getLevelThreshold(star, n);
        levels.isAllowedLevel(n);
        model.startGame(n, {});
        model.setPlaying(true);
        model.checkGameEnding();
        model.endGame(game::GameModel::END_EXIT);
    }
    levels.getNextLock();
    // Equality also requires that no kept level has a number outside the 0 to 39 walked above.
    EXPECT_EQ(kept, levels.levels().size());
    EXPECT_GT(kept, 0u);
    // Every row is either taken (a later one may replace it) or named in the log.
    EXPECT_GT(levelsLogged, 0);
    // Duplicates make this an inequality: two good rows for level 7 log nothing but keep one
    // level.
    EXPECT_GE(static_cast<size_t>(kRows - levelsLogged), kept);
    for (const auto& [number, level] : levels.levels()) {
        EXPECT_LE(level->layout.size(), 9u);
        EXPECT_GE(level->stars.size(), 3u);
    }
}
