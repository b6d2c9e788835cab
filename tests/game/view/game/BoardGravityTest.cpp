#include "game/BoardFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace game {
namespace {

using platform::Value;

class BoardGravityTest : public BoardFixture {
protected:
    // The started level's board made again, as the game screen makes it (still locked), for a
    // player of the language at that index.
    void rebuild(int languageIndex = 0)
    {
        board->dispose();
        BoardServices s = services();
        s.languageIndex = languageIndex;
        board = Board::create(levels.getLevel(1), s);
    }
    // Removes the tiles of the cells and runs one drop to its settle.
    void clearAndDrop(const std::vector<std::pair<int, int>>& cells, double seconds = 1.05)
    {
        std::vector<BoardTile*> tiles;
        for (const auto& [r, c] : cells)
            tiles.push_back(board->itemAt(r, c));
        board->clearing().remove(tiles);
        board->dropItems();
        run(seconds);
    }
    std::string at(int r, int c) const
    {
        auto* l = letterAt(r, c);
        return l ? l->getChar() : "";
    }
};

TEST_F(BoardGravityTest, TileFallsStraightThroughAHole)
{
    start("n:C,-,n:A");
    BoardTile* c = board->itemAt(0, 0);
    board->clearing().remove({board->itemAt(2, 0)});
    board->dropItems();
    // The grid records the new cell at once; the tile gets there at 0.12 s a cell.
    EXPECT_EQ(board->itemAt(2, 0), c);
    EXPECT_EQ(board->itemAt(0, 0), nullptr);
    EXPECT_EQ(board->itemAt(1, 0), nullptr);
    run(0.12);
    EXPECT_NEAR(Board::viewOf(c)->y(), 78, 0.5);
    run(0.12);
    EXPECT_NEAR(Board::viewOf(c)->y(), 156, 0.5);
    run(0.8);
    EXPECT_NE(board->itemAt(0, 0), nullptr) << "refilled from above";
    EXPECT_EQ(board->itemAt(1, 0), nullptr) << "a hole holds nothing";
}

TEST_F(BoardGravityTest, TileAboveIceSlidesPastIt)
{
    // C stands on iced T; the hole above (1, 1) lets it slide down-right and on down.
    start("n:C -,i1:T .,- .");
    clearAndDrop({{1, 1}, {2, 1}});
    EXPECT_EQ(at(1, 0), "T");
    EXPECT_EQ(letterAt(1, 0)->ice(), 1);
    EXPECT_EQ(at(2, 1), "C");
    EXPECT_NE(board->itemAt(0, 0), nullptr);
    EXPECT_NE(board->itemAt(1, 1), nullptr);
    EXPECT_EQ(board->itemAt(0, 1), nullptr);
    EXPECT_EQ(board->itemAt(2, 0), nullptr);
}

TEST_F(BoardGravityTest, SlideRefusedWhenTheTileAboveTheTargetCanFall)
{
    // (1, 1) is free, but A above it falls into it; C on the iced T stays.
    start("n:C n:A,i1:T .,n:S n:E");
    BoardTile* a = board->itemAt(0, 1);
    BoardTile* c = board->itemAt(0, 0);
    board->clearing().remove({board->itemAt(1, 1)});
    board->dropItems();
    EXPECT_EQ(board->itemAt(0, 0), c);
    EXPECT_EQ(board->itemAt(1, 1), a);
}

TEST_F(BoardGravityTest, RowsOfUnequalLengthAreHoles)
{
    start("n:C n:A n:T,n:O");
    EXPECT_EQ(board->itemAt(1, 1), nullptr);
    EXPECT_EQ(board->itemAt(1, 8), nullptr);
    EXPECT_EQ(board->itemAt(-1, 0), nullptr);
    EXPECT_EQ(board->itemAt(9, 0), nullptr);
    EXPECT_EQ(board->getEntryRow(2), 0);
    EXPECT_EQ(board->getEntryRow(3), -1);
    EXPECT_FALSE(board->grid().freeTile(1, 2, true));
    clearAndDrop({{1, 0}});
    EXPECT_EQ(at(1, 0), "C");
    EXPECT_EQ(at(0, 1), "A");
    EXPECT_EQ(at(0, 2), "T");
    EXPECT_NE(board->itemAt(0, 0), nullptr);
}

TEST_F(BoardGravityTest, AColumnOnlyLowerRowsReachRefillsToo)
{
    // The second column starts in the second row, beside a stone that slides nothing in.
    start("a1,n:O n:T");
    clearAndDrop({{1, 1}});
    EXPECT_TRUE(letterAt(1, 1) != nullptr) << "refilled from above";
    EXPECT_EQ(at(1, 0), "O");
    EXPECT_EQ(board->itemAt(0, 1), nullptr) << "outside the layout";
}

TEST_F(BoardGravityTest, PairFallsWholeAndPassesAHoleOnlyWhereBothHalvesLand)
{
    start("dh:C n:A,n:E -,n:S n:T");
    auto* origin = dynamic_cast<DoubleLetterTile*>(board->itemAt(0, 0));
    ASSERT_NE(origin, nullptr);
    ASSERT_EQ(board->itemAt(0, 1), origin->mate());
    clearAndDrop({{1, 0}, {2, 0}, {2, 1}});
    EXPECT_EQ(board->itemAt(2, 0), origin);
    EXPECT_EQ(board->itemAt(2, 1), origin->mate());
    EXPECT_EQ(origin->mate()->getChar(), "A");
    EXPECT_EQ(board->itemAt(1, 1), nullptr);
}

TEST_F(BoardGravityTest, PairStopsWhenEitherCellBelowIsTaken)
{
    // The iced O under the right half holds the pair, and the taken entry cell stops the refill.
    start("dh:C n:A,n:E i1:O,n:S n:T");
    auto* origin = dynamic_cast<DoubleLetterTile*>(board->itemAt(0, 0));
    BoardTile* o = board->itemAt(1, 1);
    clearAndDrop({{1, 0}, {2, 0}});
    EXPECT_EQ(board->itemAt(0, 0), origin);
    EXPECT_EQ(board->itemAt(0, 1), origin->mate());
    EXPECT_EQ(board->itemAt(1, 1), o);
    EXPECT_EQ(board->itemAt(1, 0), nullptr);
    EXPECT_EQ(board->itemAt(2, 0), nullptr);
}

TEST_F(BoardGravityTest, EmptiedColumnGetsOneTileARowStaggered)
{
    start("n:C,n:A,n:T");
    board->clearing().remove({board->itemAt(0, 0), board->itemAt(1, 0), board->itemAt(2, 0)});
    board->dropItems();
    run(0.08);
    // Three tiles made one above the other above the board (the refill came at 0.07 s); the
    // first lands at the bottom after waiting 0.07 s, three cells in 0.36 s.
    BoardTile* first = board->itemAt(2, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(board->itemAt(0, 0), nullptr);
    EXPECT_NEAR(Board::viewOf(first)->y(), -78, 0.5);
    run(0.05);
    EXPECT_NEAR(Board::viewOf(first)->y(), -78, 0.5) << "waits 0.07 s";
    run(0.38);
    EXPECT_NEAR(Board::viewOf(first)->y(), 156, 0.5);
    // The third waits 0.21 s and falls three cells from row -3.
    BoardTile* third = board->itemAt(0, 0);
    EXPECT_LT(Board::viewOf(third)->y(), 0);
    run(0.14);
    EXPECT_NEAR(Board::viewOf(third)->y(), 0, 0.5);
}

TEST_F(BoardGravityTest, RefillDrawsFromTheLetterBag)
{
    // Letters A and B of 50 % and a budget of 3: each is topped up to 2, so the bag holds four.
    platform::Value a = platform::Value::object();
    a.set("en", platform::Value::array({testing::row("A", 50, 1, 1), testing::row("B", 50, 3, 0)}));
    useAlphabet(a);
    start("e e e");
    EXPECT_EQ(board->grid().getLettersPool().size(), 4u);
    board->dropItems();
    run(1.05);
    std::map<std::string, int> count;
    for (int c = 0; c < 3; ++c)
        ++count[at(0, c)];
    EXPECT_EQ(count["A"] + count["B"], 3);
    EXPECT_LE(count["A"], 2);
    EXPECT_LE(count["B"], 2);
    EXPECT_TRUE(board->grid().getLettersPool().size() == 1u);
}

TEST_F(BoardGravityTest, RareLetterNeverComesFromTheBag)
{
    std::string layout;
    for (int r = 0; r < 9; ++r)
        layout += std::string(r ? "," : "") + "e e e e e e e e e";
    start(layout);
    EXPECT_EQ(board->grid().currLetters(), 81);
    for (const auto& l : board->grid().getLettersPool())
        EXPECT_NE(l->getChar(), "Z");
    EXPECT_EQ(board->grid().getLettersPool().size(), 8u * 9);
}

TEST_F(BoardGravityTest, SeededBagReplaysTheSameBoard)
{
    auto build = [this](uint64_t seed) {
        core::Random::seed(seed);
        start(". . . .,. . . .,. . . .");
        board->clearing().remove({board->itemAt(1, 1), board->itemAt(2, 2)});
        board->dropItems();
        run(1.05);
        std::string g = grid();
        board->dispose();
        board.reset();
        return g;
    };
    const std::string first = build(99);
    EXPECT_EQ(build(99), first);
    EXPECT_EQ(first.find('.'), std::string::npos) << first;
}

TEST_F(BoardGravityTest, EmptyBagGivesABlankTile)
{
    platform::Value a = platform::Value::object();
    a.set("en", platform::Value::array({testing::row("A", 10, 1, 1)}));
    useAlphabet(a);
    start("n:A n:A n:A");
    EXPECT_TRUE(board->grid().getLettersPool().empty());
    clearAndDrop({{0, 1}});
    ASSERT_NE(letterAt(0, 1), nullptr);
    EXPECT_EQ(letterAt(0, 1)->getChar(), "");
    EXPECT_EQ(letterAt(0, 1)->points(), 0);
}

TEST_F(BoardGravityTest, FixedLettersFollowTheLanguage)
{
    start("n:ABCDEFGHIJ n:?????????? n:A");
    rebuild(2); // "fr"
    EXPECT_EQ(at(0, 0), "C");
    EXPECT_FALSE(at(0, 1).empty());
    rebuild(5); // past the end of a short string: the bag's letter stays
    EXPECT_FALSE(at(0, 2).empty());
}

TEST_F(BoardGravityTest, OverlappingPairsAtFillLeaveNoHalfBehind)
{
    // The vertical pair at (0, 1) claims (1, 1); the horizontal pair at (1, 0) claims it too.
    start(". dv:C .,dh:O n:T .,. . .");
    auto* h = dynamic_cast<DoubleLetterTile*>(board->itemAt(1, 0));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(board->itemAt(1, 1), h->mate());
    EXPECT_EQ(board->itemAt(0, 1), nullptr) << "the displaced pair leaves both its cells";
    int halves = 0;
    for (const auto& row : board->itemsMatrix())
        for (const auto& item : row)
            if (dynamic_cast<DoubleLetterTile*>(item.get()))
                ++halves;
    EXPECT_EQ(halves, 2);
    // The emptied cell is filled by the first drop.
    board->dropItems();
    run(1.05);
    EXPECT_NE(board->itemAt(0, 1), nullptr);
}

TEST_F(BoardGravityTest, BoardStartsLockedAndCountsItsLayers)
{
    start("r2 i1 + n:A,. . . .");
    model.setLocksLeft(0);
    model.setBombsLeft(0);
    rebuild();
    stage->addChild(board);
    EXPECT_TRUE(board->locked());
    EXPECT_EQ(model.locksLeft(), 3);
    EXPECT_EQ(model.bombsLeft(), 1);
    EXPECT_EQ(board->itemAt(0, 2)->type(), Item::CROSS_BOMB_TYPE);
    trace({{0, 3}, {1, 3}, {1, 2}});
    EXPECT_TRUE(board->selectedItems().empty());
}

} // namespace
} // namespace game
