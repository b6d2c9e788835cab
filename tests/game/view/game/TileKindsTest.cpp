/*
 * Checks that placement rows and the layout's cell kinds match one to one by code, and that a
 * board filled from each kind gets the right tile and level counts. The first test compares the
 * two tables without a board. The second builds a small board per case, reads its top-left cell
 * and the counters of the model all cases share, then walks the cell kinds' tokens to prove the
 * case table complete.
 */
#include "game/BoardFixture.h"
#include "game/LevelRows.h"
#include "game/model/Serializer.h"
#include "game/model/TileKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using game::BoardTile;
using game::Item;
using game::TileKinds;
using levelrows::obj;

namespace {

class TileKindsTest : public BoardFixture {};

TEST_F(TileKindsTest, EveryCellKindOfTheLayoutsHasOnePlacementRow)
{
    // Filled from the placement rows and emptied by the layout's kinds, so a code still here at
    // the end is a row no layout can reach. A failed insert means two rows share a code.
    std::set<int> codes;
    for (const auto& kind : TileKinds::all())
        EXPECT_TRUE(codes.insert(kind.code).second) << "code " << kind.code << " placed twice";
    for (const auto& cell : game::Serializer::cellKinds()) {
        // An assertion, not an expectation, because the next line dereferences the row.
        ASSERT_NE(TileKinds::ofCode(cell.code), nullptr) << "code " << cell.code << " has no placement row";
        EXPECT_EQ(TileKinds::ofCode(cell.code)->code, cell.code);
        codes.erase(cell.code);
    }
    EXPECT_TRUE(codes.empty()) << "placed codes no layout writes: " << codes.size();
    // Codes without a row give null, not some default row, so callers can tell that nothing is to
    // be placed.
    EXPECT_EQ(TileKinds::ofCode(game::Serializer::NOTHING), nullptr);
    EXPECT_EQ(TileKinds::ofCode(-1), nullptr);
}

struct Placed {
    const char* token;
    const char* type; // of the tile the fill puts in the top-left cell; "" for none
    // What the one tile adds to each counter: "r1" adds one lock, "r2" two.
    int locks, bombs, bosses;
    bool web, vial;
};

// Each kind in the top-left cell of a 2 x 2 layout of letters, placed as the level's fill does:
// its tile and what it adds to the level's counts.
TEST_F(TileKindsTest, EachKindPlacesItsTileAndCounts)
{
    const Placed cases[] = {
        {".", Item::NORMAL_TYPE, 0, 0, 0, false, false},
        {"e", "", 0, 0, 0, false, false},
        {"=", Item::ROW_BOMB_TYPE, 0, 1, 0, false, false},
        {"|", Item::COLUMN_BOMB_TYPE, 0, 1, 0, false, false},
        {"%", Item::WRAPPED_BOMB_TYPE, 0, 1, 0, false, false},
        {"+", Item::CROSS_BOMB_TYPE, 0, 1, 0, false, false},
        {"#", Item::CROSS_LINE_BOMB_TYPE, 0, 1, 0, false, false},
        {"r1", Item::NORMAL_TYPE, 1, 0, 0, false, false},
        {"r2", Item::NORMAL_TYPE, 2, 0, 0, false, false},
        {"i1", Item::NORMAL_TYPE, 1, 0, 0, false, false},
        {"i2", Item::NORMAL_TYPE, 2, 0, 0, false, false},
        {"dv", Item::VERTICAL_DBL_LETTER_TYPE, 0, 0, 0, false, false},
        {"dh", Item::HORIZONTAL_DBL_LETTER_TYPE, 0, 0, 0, false, false},
        {"a1", Item::AMULET_OBSTACLE_TYPE, 1, 0, 0, false, false},
        {"a2", Item::LOCKED_AMULET_OBSTACLE_TYPE, 2, 0, 0, false, false},
        {"vr", Item::VIRUS_TYPE, 1, 0, 0, true, false},
        {"vg", Item::VIRUS_GENERATOR_TYPE, 0, 0, 0, true, false},
        {"vf", Item::MOVES_BOMB_TYPE, 0, 0, 0, false, true},
        {"q1", Item::QUILL_COLLECTABLE_TYPE, 0, 0, 0, false, false},
        {"gl", Item::BOSS_TYPE, 0, 0, 1, false, false},
        {"bb", Item::NORMAL_TYPE, 1, 0, 0, false, false},
        {"fl", "", 0, 0, 0, false, false},
    };
    std::set<std::string_view> tested;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        tested.insert(c.token);
        // The counts are the level's: each case starts them from none.
        model.setLocksLeft(0);
        model.setBombsLeft(0);
        model.setBossLeft(0);
        start(std::string(c.token) + " n:E,n:E n:E", obj({{"bossHits", 3}, {"vialMoves", 4}}));
        const BoardTile* placed = board->itemAt(0, 0);
        // An empty cell has a null item, read here as "", which is what the "e" and "fl" cases
        // expect.
        EXPECT_EQ(placed ? placed->type() : std::string(), c.type);
        EXPECT_EQ(model.locksLeft(), c.locks);
        EXPECT_EQ(model.bombsLeft(), c.bombs);
        EXPECT_EQ(model.bossLeft(), c.bosses);
        EXPECT_EQ(board->hasVirus(), c.web);
        EXPECT_EQ(board->hasMovesBombs(), c.vial);
        board->dispose();
        board.reset();
    }
    // The multi-cell kinds claim their other cells.
    start("dv n:E,n:E n:E");
    // The vertical tile takes (0,0) and (1,0), replacing the letter the layout wrote below it; the
    // letter at (0,1) stays.
    EXPECT_EQ(board->itemAt(1, 0)->type(), Item::VERTICAL_DBL_LETTER_TYPE);
    EXPECT_EQ(board->itemAt(0, 1)->type(), Item::NORMAL_TYPE);
    board->dispose();
    start("gl n:E,n:E n:E", obj({{"bossHits", 3}}));
    // The boss fills all four cells with one shared object, so the pointers are compared, not just
    // the types.
    for (auto [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(board->itemAt(r, c), board->itemAt(0, 0));
    // A new kind without its row here fails, so its placement is tested too.
    for (const auto& kind : game::Serializer::cellKinds())
        for (auto token : kind.tokens)
            if (token != ">" && token != "n") {
                // Tokens are counted, not codes, so a kind with two spellings needs a case for
                // each.
                EXPECT_TRUE(tested.count(token)) << "no placement case for " << token;
            }
}

} // namespace
