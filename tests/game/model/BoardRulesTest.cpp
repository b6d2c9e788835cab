/*
 * Checks the board's rules one at a time, each called without a board object: filling and drawing
 * from the letter pool, bombs and their blasts, refills, pairs, scoring and the boss's state. Most
 * tests walk a table of cases and print the case's name or input on failure. Rules that use chance
 * take their random source as an argument, and the tests pass in scripted draws. This fixes the
 * outcome and also shows how many draws a rule took, which matters because one draw more or less
 * would shift everything a seeded board does afterwards.
 */
#include "game/model/BoardRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace game {
namespace {

// Hands out the given draws in order and counts them; a draw past the end fails the test.
struct Draws {
    // Tests fill this field alone, as in Draws{{0.5}}, and leave the counter at 0.
    std::vector<double> values;
    size_t used = 0;
    BoardRules::Random fn()
    {
        // The function keeps a pointer to this object, so the Draws must stay in place for as long
        // as the rule may call it.
        return [this] {
            if (used >= values.size()) {
                // ADD_FAILURE records the failure without leaving the function, so a number still
                // has to be returned and the rule runs on to its end.
                ADD_FAILURE() << "one draw too many";
                return 0.0;
            }
            return values[used++];
        };
    }
};

// Stands in for the alphabet's lookup. A known letter is worth 2 points and only "a" is a vowel;
// each call makes a new record, so two calls for one letter give different pointers.
spLetterModel knownLetter(std::string_view ch)
{
    if (ch == "?")
        return nullptr; // a character the alphabet lacks
    return std::make_shared<const LetterModel>(std::string(ch), 2, ch == "a");
}

// Letters with no copies get no entry at all, so a case expecting none of a letter must leave it
// out, not list it with 0.
std::map<std::string, int> countByChar(const std::vector<spLetterModel>& pool)
{
    std::map<std::string, int> out;
    for (const auto& l : pool)
        ++out[l->getChar()];
    return out;
}

TEST(BoardRulesTest, PoolFillsEachLetterUpToItsShareOfTheBudget)
{
    struct Case {
        const char* name;
        BoardRules::LetterFrequencies frequencies;
        std::unordered_map<std::string, int> onBoard;
        int budget;
        std::map<std::string, int> expected;
    };
    // Frequencies are percentages of the budget, rounded up, less what already lies on the board.
    // With 30 tiles, 5% is 1.5 and gives 2, and 10% gives 3. With 40 tiles, 10% is 4: two more "a"
    // are needed, while "b" with 7 is over its share and adds nothing. Rounding up alone would
    // give one letter at 0.21, so the cut-off below 0.22 must come first.
    const Case cases[] = {
        {"share rounds up", {{"a", 5}, {"b", 10}}, {}, 30, {{"a", 2}, {"b", 3}}},
        {"tiles on the board count against it", {{"a", 10}, {"b", 10}}, {{"a", 2}, {"b", 7}}, 40, {{"a", 2}}},
        {"rarer than the minimum never comes", {{"a", 0.21}, {"b", 0.22}}, {}, 100, {{"b", 1}}},
        {"a letter the alphabet lacks is left out", {{"?", 50}, {"a", 50}}, {}, 4, {{"a", 2}}},
        {"no budget, no letters", {{"a", 50}}, {}, 0, {}},
    };
    for (const auto& c : cases) {
        const auto pool = BoardRules::lettersPool(c.frequencies, c.onBoard, c.budget, knownLetter);
        EXPECT_EQ(countByChar(pool), c.expected) << c.name;
    }
}

TEST(BoardRulesTest, PoolCopiesAreSeparateRecordsOfTheLetter)
{
    // 10% of 30 asks for three copies of one letter.
    const auto pool = BoardRules::lettersPool({{"a", 10}}, {}, 30, knownLetter);
    ASSERT_EQ(pool.size(), 3u);
    std::set<const LetterModel*> distinct;
    for (const auto& l : pool) {
        distinct.insert(l.get());
        EXPECT_EQ(l->getPoints(), 2);
        EXPECT_TRUE(l->isVowel());
    }
    // The set holds raw pointers, so it would be smaller than the pool if two entries shared a
    // record.
    EXPECT_EQ(distinct.size(), pool.size());
}

TEST(BoardRulesTest, DrawTakesTheDrawnLetterOutOfThePool)
{
    struct Case {
        double draw;
        const char* taken;
    };
    // The expected letters fit the draw times the pool size, rounded down: 0.34 * 3 is 1.02, so
    // index 1. The last draw is just under 1 and must still give index 2, not run past the end.
    const Case cases[] = {{0.0, "a"}, {0.34, "b"}, {0.99, "c"}, {0.9999999999, "c"}};
    for (const auto& c : cases) {
        std::vector<spLetterModel> pool{knownLetter("a"), knownLetter("b"), knownLetter("c")};
        Draws draws{{c.draw}};
        auto l = BoardRules::drawLetter(pool, draws.fn());
        ASSERT_TRUE(l) << c.draw;
        EXPECT_EQ(l->getChar(), c.taken) << c.draw;
        EXPECT_EQ(pool.size(), 2u);
        // Shared pointers compare by address, so this shows that the very record returned has left
        // the pool, not merely one of the three.
        EXPECT_TRUE(std::none_of(pool.begin(), pool.end(), [&](const auto& p) { return p == l; }));
    }
    // An empty pool gives null and must not use up a draw.
    std::vector<spLetterModel> empty;
    Draws none;
    EXPECT_EQ(BoardRules::drawLetter(empty, none.fn()), nullptr);
    EXPECT_EQ(none.used, 0u);
}

TEST(BoardRulesTest, LongChainsLeaveBombsAtTheirEnds)
{
    struct Case {
        size_t length;
        std::vector<double> draws;
        BombKind first, last;
    };
    // Only length 6 puts a bomb at both ends. Length 7 splits at 0.5, which itself already gives
    // the column, and from 8 on the result stays the same, as 12 shows.
    const Case cases[] = {
        {3, {}, BombKind::None, BombKind::None},
        {4, {}, BombKind::Cross, BombKind::None},
        {5, {}, BombKind::Wrapped, BombKind::None},
        {6, {}, BombKind::Cross, BombKind::Wrapped},
        {7, {0.49}, BombKind::Row, BombKind::None},
        {7, {0.5}, BombKind::Column, BombKind::None},
        {8, {}, BombKind::CrossLine, BombKind::None},
        {12, {}, BombKind::CrossLine, BombKind::None},
    };
    for (const auto& c : cases) {
        Draws draws{c.draws};
        const auto b = BoardRules::bonusBombs(c.length, draws.fn());
        EXPECT_EQ(b.first, c.first) << c.length;
        EXPECT_EQ(b.last, c.last) << c.length;
        // Only the seven-tile chain draws, so a seeded board replays the same tiles.
        EXPECT_EQ(draws.used, c.draws.size()) << c.length;
    }
}

TEST(BoardRulesTest, BombKindsReadBackFromTheirTileTypes)
{
    // Each bomb's type name must lead back to the same kind. None is left out of the round trip;
    // the loop below covers the texts that read as no bomb.
    for (BombKind k : {BombKind::Row, BombKind::Column, BombKind::Wrapped, BombKind::Cross, BombKind::CrossLine})
        EXPECT_EQ(BoardRules::bombKindOf(BoardRules::bombTypeName(k)), k);
    for (const char* type : {"gem", "movesBomb", "", "RowBomb"})
        EXPECT_EQ(BoardRules::bombKindOf(type), BombKind::None) << type;
}

using Cells = std::vector<BoardRules::Cell>;

// Cells are {row, column}, counted from 0, and are compared as a vector, so the order of the blast
// is part of the rule. The bomb's own cell is never in the expected list.
TEST(BoardRulesTest, BlastCellsFollowTheBombsShapeInsideTheBoard)
{
    struct Case {
        const char* name;
        BombKind kind;
        int row, column, rows, columns;
        Cells expected;
    };
    // A wrapped bomb lists its four straight neighbours before the corners. At (2, 2) on a 3 by 3
    // board only (1, 2), (2, 1) and (1, 1) are left, in that same order.
    const Case cases[] = {
        {"row, across the whole row", BombKind::Row, 1, 1, 3, 4, {{1, 0}, {1, 2}, {1, 3}}},
        {"column, down the whole column", BombKind::Column, 0, 2, 3, 4, {{1, 2}, {2, 2}}},
        {"cross line, the column first", BombKind::CrossLine, 1, 1, 3, 3, {{0, 1}, {2, 1}, {1, 0}, {1, 2}}},
        {"cross, the four corners", BombKind::Cross, 1, 1, 3, 3, {{0, 0}, {0, 2}, {2, 0}, {2, 2}}},
        {"cross at the edge", BombKind::Cross, 0, 0, 3, 3, {{1, 1}}},
        {"wrapped, the ring", BombKind::Wrapped, 1, 1, 3, 3,
         {{0, 1}, {2, 1}, {1, 0}, {1, 2}, {0, 0}, {0, 2}, {2, 0}, {2, 2}}},
        {"wrapped in a corner", BombKind::Wrapped, 2, 2, 3, 3, {{1, 2}, {2, 1}, {1, 1}}},
        {"a plain tile hits nothing", BombKind::None, 1, 1, 3, 3, {}},
        {"a tile above the board hits nothing", BombKind::Row, -1, 0, 3, 3, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoardRules::blastCells(c.kind, c.row, c.column, c.rows, c.columns), c.expected) << c.name;
}

TEST(BoardRulesTest, LineBombsReachAcrossTheWidestBoard)
{
    // A line of 9 has 8 cells besides the bomb. The cross line reaches 8 in its column and 8 in
    // its row, 16 in all, even from a corner.
    const int n = 9;
    EXPECT_EQ(BoardRules::blastCells(BombKind::Row, 4, 0, n, n).size(), 8u);
    EXPECT_EQ(BoardRules::blastCells(BombKind::Column, 8, 3, n, n).size(), 8u);
    EXPECT_EQ(BoardRules::blastCells(BombKind::CrossLine, 0, 8, n, n).size(), 16u);
}

TEST(BoardRulesTest, RefillDrawsOnlyForTheKindsTheLevelStillTakes)
{
    // This state lets every kind through; each later case closes one gate, so a changed result
    // points to that gate alone.
    BoardRules::RefillState base;
    base.playing = true;
    base.collectMode = true;
    base.collectablesMax = 2;
    base.collectablesLeft = 5;
    base.collectablesRate = 30;
    base.doubleLettersMax = 1;
    base.doubleLettersRate = 20;
    base.vialRate = 10;
    base.vialMoves = 3;
    struct Case {
        const char* name;
        std::function<void(BoardRules::RefillState&)> change;
        std::vector<double> draws;
        bool quill, pair, vial;
    };
    // Draws are used in the order quill, pair, vial, and a kind comes only if its draw is strictly
    // below its rate: 0.29 passes 30%, 0.3 does not. A kind whose gate is closed takes no draw, so
    // those cases supply two, and 0.0 would let any open kind through.
    const Case cases[] = {
        {"all three drawn, all below their rates", nullptr, {0.29, 0.19, 0.09}, true, true, true},
        {"all three drawn, each at its rate", nullptr, {0.3, 0.2, 0.1}, false, false, false},
        {"not playing: nothing drawn", [](auto& s) { s.playing = false; }, {}, false, false, false},
        {"not a collect level", [](auto& s) { s.collectMode = false; }, {0.0, 0.0}, false, true, true},
        {"quills at the level's most", [](auto& s) { s.quillsOnBoard = 2; }, {0.0, 0.0}, false, true, true},
        {"no more quills to collect", [](auto& s) { s.collectablesLeft = 0; }, {0.0, 0.0}, false, true, true},
        {"pairs at the level's most", [](auto& s) { s.pairsOnBoard = 1; }, {0.0, 0.0}, true, false, true},
        {"a vial already on the board", [](auto& s) { s.vialOnBoard = true; }, {0.0, 0.0}, true, true, false},
        {"vials of no moves", [](auto& s) { s.vialMoves = 0; }, {0.0, 0.0}, true, true, false},
    };
    for (const auto& c : cases) {
        BoardRules::RefillState s = base;
        // A null change makes an empty std::function, which must not be called.
        if (c.change)
            c.change(s);
        Draws draws{c.draws};
        const auto choice = BoardRules::refillChoice(s, draws.fn());
        EXPECT_EQ(choice.quill, c.quill) << c.name;
        EXPECT_EQ(choice.pair, c.pair) << c.name;
        EXPECT_EQ(choice.vial, c.vial) << c.name;
        // Draws itself catches a draw too many; this also catches one too few.
        EXPECT_EQ(draws.used, c.draws.size()) << c.name;
    }
}

TEST(BoardRulesTest, PairLiesWhereItFitsAndDrawsOnlyWhenBothFit)
{
    using Lie = BoardRules::PairLie;
    struct Case {
        bool canV, canH;
        std::vector<double> draws;
        Lie expected;
    };
    // Here 0.5 still gives the first choice, vertical, unlike the seven-tile chain, where 0.5
    // already gives the second.
    const Case cases[] = {
        {true, true, {0.5}, Lie::Vertical},  {true, true, {0.51}, Lie::Horizontal}, {true, false, {}, Lie::Vertical},
        {false, true, {}, Lie::Horizontal}, {false, false, {}, Lie::None},
    };
    for (const auto& c : cases) {
        Draws draws{c.draws};
        EXPECT_EQ(BoardRules::pairLie(c.canV, c.canH, draws.fn()), c.expected) << c.canV << c.canH;
        EXPECT_EQ(draws.used, c.draws.size());
    }
}

TEST(BoardRulesTest, OnlyABlastAfterTheLevelDoublesALetter)
{
    struct Case {
        bool spelled, playing;
        int multiplier;
    };
    // The score doubles only when the letter was not spelled and play is over; either flag alone
    // keeps it at 1.
    const Case cases[] = {{true, true, 1}, {true, false, 1}, {false, true, 1}, {false, false, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(BoardRules::letterScoreMultiplier(c.spelled, c.playing), c.multiplier) << c.spelled << c.playing;
}

TEST(BoardRulesTest, BossIsBadlyHurtNearItsLastHits)
{
    struct Case {
        int hits, hitsMax;
        bool badly;
    };
    // The line lies between 8 and 9 hits of 10, and 2 of 3 is still short of it. A boss with 0 of
    // 0 counts as badly hurt.
    const Case cases[] = {{9, 10, true}, {8, 10, false}, {10, 10, true}, {2, 3, false}, {3, 3, true}, {0, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(BoardRules::isBadlyHurt(c.hits, c.hitsMax), c.badly) << c.hits << "/" << c.hitsMax;
}

} // namespace
} // namespace game
