/*
 * Checks which cells a blast reaches and what the board does when bombs go off by a word, by the
 * detonator or one by one from a list. The area cases call blastSet() directly and compare cells
 * in order. Tests on a played board start from a text layout, act, then move time on with run()
 * and look at the grid, sounds, events and the model's counts. The times matter: a short run()
 * stops while the emptied cells can still be seen, a longer one lets the refill settle.
 */
#include "game/BoardFixture.h"
#include "game/LevelRows.h"
#include "game/events/HelperEvent.h"
#include "game/view/game/Boss.h"

#include <gtest/gtest.h>

#include <algorithm>

using game::BoardTile;
using game::Item;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// A 5 x 5 board of plain letters with holes ("-") where a case asks for them.
const char* kOpen = "n n n n n,n n n n n,n n n n n,n n n n n,n n n n n";
// The holes at (0, 0), (0, 2), (2, 0) and (2, 2) are the four diagonal neighbours of (1, 1), so a
// cross blast from there finds nothing.
const char* kHoles = "- n - n n,n n n n n,- n - n n,n n n n n,n n n n n";

struct AreaCase {
    const char* name;
    const char* layout;
    const char* kind;
    int row, column;
    Cells expected; // in the order the blast searches
};

class BlastAreaTest : public BoardFixture, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(BlastAreaTest, BlastSetFollowsTheBombsArea)
{
    const AreaCase& c = GetParam();
    start(c.layout);
    BoardTile* bomb = board->itemAt(c.row, c.column);
    ASSERT_NE(bomb, nullptr);
    Cells got;
    // The kind is passed apart from the tile, so the layouts need no real bomb: the centre is a
    // plain tile.
    for (BoardTile* t : board->grid().blastSet(bomb, game::BoardRules::bombKindOf(c.kind)))
        got.emplace_back(t->row(), t->column());
    EXPECT_EQ(got, c.expected);
}

// The centre is in none of the lists, as a bomb is not part of its own blast set. The board's edge
// cuts an area short, while a hole is skipped without ending the line: from (0, 1) the row blast
// passes the hole at (0, 2) and still takes (0, 3) and (0, 4).
const AreaCase kAreas[] = {
    {"row", kOpen, Item::ROW_BOMB_TYPE, 2, 2, {{2, 0}, {2, 1}, {2, 3}, {2, 4}}},
    {"column", kOpen, Item::COLUMN_BOMB_TYPE, 2, 2, {{0, 2}, {1, 2}, {3, 2}, {4, 2}}},
    {"crossLine", kOpen, Item::CROSS_LINE_BOMB_TYPE, 1, 3,
     {{0, 3}, {2, 3}, {3, 3}, {4, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 4}}},
    {"wrappedMiddle", kOpen, Item::WRAPPED_BOMB_TYPE, 2, 2,
     {{1, 2}, {3, 2}, {2, 1}, {2, 3}, {1, 1}, {1, 3}, {3, 1}, {3, 3}}},
    {"wrappedCorner", kOpen, Item::WRAPPED_BOMB_TYPE, 0, 0, {{1, 0}, {0, 1}, {1, 1}}},
    {"crossMiddle", kOpen, Item::CROSS_BOMB_TYPE, 2, 2, {{1, 1}, {1, 3}, {3, 1}, {3, 3}}},
    {"crossCorner", kOpen, Item::CROSS_BOMB_TYPE, 4, 4, {{3, 3}}},
    {"crossAmongHoles", kHoles, Item::CROSS_BOMB_TYPE, 1, 1, {}},
    {"rowPastHoles", kHoles, Item::ROW_BOMB_TYPE, 0, 1, {{0, 3}, {0, 4}}},
};

INSTANTIATE_TEST_SUITE_P(Areas, BlastAreaTest, ::testing::ValuesIn(kAreas),
                         [](const auto& info) { return std::string(info.param.name); });

class BoardBombsTest : public BoardFixture {
protected:
    std::vector<std::string> helpers;
    void listenHelpers()
    {
        // The address of helpers is the listener's owner key. An event without a helper name is
        // recorded as an empty string, so it still shows up as an entry.
        dispatcher.on<game::HelperEvent>(game::HelperEvent::COMPLETE_HELPER, &helpers,
                                         [this](game::HelperEvent& e) { helpers.push_back(e.helper.value_or("")); });
    }
    int bombsOnBoard() const
    {
        // Counted from the tiles themselves, as a check on the model's running count; null cells
        // are skipped.
        int n = 0;
        for (const auto& row : board->itemsMatrix())
            for (const auto& t : row)
                if (t && t->isExplosive())
                    ++n;
        return n;
    }
};

TEST_F(BoardBombsTest, RowBombSetsOffAColumnBombInItsRowBeforeAnythingGoes)
{
    // C is a row bomb, the last E of row 0 a column bomb.
    start("=:C n:A n:T |:E,n:E n:E n:E n:E,n:E n:E n:E n:E");
    ASSERT_EQ(model.bombsLeft(), 2);
    trace({{0, 0}, {0, 1}, {0, 2}});
    run(1.1); // the word has played out; the drop is still to come
    EXPECT_EQ(grid(), "....\nEEE.\nEEE.\n");
    EXPECT_EQ(model.bombsLeft(), 0);
    // One row bomb and one column bomb went off, both under this sound id.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "rowBombExploing"), 2);
    run(3);
    // The test does not fix what the refill brings, so the count is compared with the tiles and
    // not with a number.
    EXPECT_EQ(model.bombsLeft(), bombsOnBoard());
}

TEST_F(BoardBombsTest, CrossBombAmongHolesGoesOffSilentlyAndLeavesTheCount)
{
    start("- n:E - n:E,n:E +:C n:A n:T,- n:E - n:E");
    ASSERT_EQ(model.bombsLeft(), 1);
    trace({{1, 1}, {1, 2}, {1, 3}});
    run(1.1);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "crossBombExploding"), 0);
    // Holes and emptied cells both print as dots: row 1 lost C, A and T, while the dots in rows 0
    // and 2 come from the layout.
    EXPECT_EQ(grid(), ".E.E\nE...\n.E.E\n");
    // It turned plain and left the board: no bomb is counted any more.
    EXPECT_EQ(model.bombsLeft(), 0);
}

TEST_F(BoardBombsTest, BlastPeelsOneRibbonAndLeavesTheLetter)
{
    start("=:C n:A n:T r2:E,n:E n:E n:E n:E");
    const int locks = model.locksLeft();
    trace({{0, 0}, {0, 1}, {0, 2}});
    run(1.1);
    ASSERT_NE(letterAt(0, 3), nullptr);
    EXPECT_EQ(letterAt(0, 3)->locks(), 1);
    EXPECT_EQ(model.locksLeft(), locks - 1);
}

TEST_F(BoardBombsTest, PreviewListsTheRowAndChangesNothing)
{
    start("=:C n:A n:T r1:E,n:E n:E n:E n:E");
    const std::string before = grid();
    auto set = board->grid().blastSet(board->itemAt(0, 0), game::BombKind::Row);
    // These are (0, 1) to (0, 3): the bomb is left out, and the ribboned letter is listed like a
    // free one.
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[2], board->itemAt(0, 3));
    EXPECT_EQ(grid(), before);
    EXPECT_EQ(letterAt(0, 3)->locks(), 1);
    EXPECT_EQ(model.bombsLeft(), 1);
}

TEST_F(BoardBombsTest, RowBlastOverTwoBossCellsHitsItOnce)
{
    // The boss lies under two cells of the blast's row, yet must take one hit, not one per cell.
    // With bossHits at 5 it outlives that hit and can still be checked afterwards.
    start("=:C n:A n:T gl n n,n:E n:E n:E n n,n:E n:E n:E n:E n:E n:E", levelrows::obj({{"bossHits", 5}}));
    auto* boss = dynamic_cast<game::BossTile*>(board->itemAt(0, 3));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(board->itemAt(1, 4), boss);
    trace({{0, 0}, {0, 1}, {0, 2}});
    run(1.1);
    // The blast takes T too, before it could hit the boss as a word tile.
    EXPECT_EQ(boss->hitsNo(), 1);
    EXPECT_EQ(board->itemAt(0, 3), boss);
}

TEST_F(BoardBombsTest, DetonatorWithoutBombsCompletesAndStartsNoDrop)
{
    start("n:C n:A n:T,n:E n:E n:E");
    listenHelpers();
    EXPECT_EQ(board->bombs().explode(), 0);
    // Completion comes inside explode() even with nothing to set off, before any time has run.
    EXPECT_EQ(helpers, std::vector<std::string>{"detonator"});
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "detonator"), 1);
    run(3);
    EXPECT_TRUE(eventsOf("stableBoard").empty());
}

TEST_F(BoardBombsTest, DetonatorSetsOffEveryBombAndCountsThemOut)
{
    start("=:C n:A n:T n:E,n:E |:E n:E n:E,n:E n:E n:E +:E");
    listenHelpers();
    ASSERT_EQ(model.bombsLeft(), 3);
    EXPECT_EQ(board->bombs().explode(), 3);
    EXPECT_EQ(helpers, std::vector<std::string>{"detonator"});
    EXPECT_EQ(model.bombsLeft(), 0);
    run(1.4);
    // At this moment the tiles may be falling or the gaps still open; either shows that the refill
    // is not over.
    EXPECT_TRUE(board->moving() || grid().find('.') != std::string::npos);
    run(3);
    EXPECT_EQ(grid().find('.'), std::string::npos);
    EXPECT_EQ(model.bombsLeft(), bombsOnBoard());
}

TEST_F(BoardBombsTest, FinaleSetsOffItsListOneByOneAndBlastsOnlyScoreLaterBombs)
{
    start("=:C n:A |:T n:E,n:E n:E n:E n:E,n:E n:E +:E n:E");
    listenHelpers();
    model.setPlaying(false);
    // The null entry counts in the returned 4 and keeps its 0.3 s turn, so the column bomb at
    // index 2 goes off at 2 x 0.3 = 0.6 s.
    std::vector<BoardTile*> list{board->itemAt(0, 0), nullptr, board->itemAt(0, 2), board->itemAt(2, 2)};
    EXPECT_EQ(board->bombs().explode(list, 0.3), 4);
    EXPECT_EQ(helpers, std::vector<std::string>{"detonator"});
    run(0.1);
    // The row bomb's blast reached the column bomb: it scored but stays to go off at its turn.
    EXPECT_TRUE(board->itemAt(0, 2) && board->itemAt(0, 2)->isExplosive());
    EXPECT_EQ(board->itemAt(0, 1), nullptr);
    // This brings the clock to 0.7 s, past the column bomb's turn but before the last one at 3 x
    // 0.3 = 0.9 s.
    run(0.6);
    EXPECT_EQ(board->itemAt(1, 2), nullptr); // the column bomb has gone off at 0.6 s
    EXPECT_TRUE(eventsOf("stableBoard").empty());
    run(1.0); // drop at 4 x 0.3 + 0.3 = 1.5 s, settled 1 s later
    run(1.5);
    EXPECT_EQ(eventsOf("stableBoard").size(), 1u);
    EXPECT_EQ(model.bombsLeft(), bombsOnBoard());
}

} // namespace
