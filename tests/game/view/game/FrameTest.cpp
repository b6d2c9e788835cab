#include "game/view/game/Frame.h"
#include "game/view/game/Gem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using game::Frame;

namespace {

// '#' a filled cell, '.' a hole; one string a row.
Frame::Rows shape(const std::vector<std::string>& rows)
{
    Frame::Rows out;
    for (const auto& r : rows) {
        std::vector<game::Serializer::LayoutCell> row;
        for (char ch : r) {
            game::Serializer::LayoutCell cell;
            cell.type = ch == '#' ? 1 : game::Serializer::NOTHING;
            row.push_back(cell);
        }
        out.push_back(row);
    }
    return out;
}

int count(const std::vector<Frame::Piece>& pieces, const std::string& texture, int rotation = 999)
{
    return static_cast<int>(std::count_if(pieces.begin(), pieces.end(), [&](const Frame::Piece& p) {
        return p.texture == texture && (rotation == 999 || p.rotation == rotation);
    }));
}

bool has(const std::vector<Frame::Piece>& pieces, const Frame::Piece& piece)
{
    return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
}

// The frame is laid out in the board's slot size.
class FrameTest : public ::testing::Test {};

} // namespace

TEST_F(FrameTest, FullNineByNineHasOnePieceEachBorderSideAndJointAndFourCorners)
{
    const auto pieces = Frame::pieces(shape(std::vector<std::string>(9, "#########")), false);
    EXPECT_EQ(count(pieces, "frame/back"), 81);
    EXPECT_EQ(count(pieces, "frame/vertical"), 18);
    EXPECT_EQ(count(pieces, "frame/horizontal"), 18);
    EXPECT_EQ(count(pieces, "frame/corner"), 4);
    EXPECT_EQ(count(pieces, "frame/innerCorner"), 0);
    // Left border: a joint above (F7) and below (F9) each inner joint, right border only above.
    EXPECT_EQ(count(pieces, "frame/shortVertical"), 24);
    EXPECT_EQ(count(pieces, "frame/shortHorizontal"), 16);
    EXPECT_EQ(pieces.size(), 161u);
    // Backings come first, under the whole outline.
    for (size_t i = 0; i < 81; ++i)
        EXPECT_EQ(pieces[i].texture, "frame/back");
    EXPECT_TRUE(has(pieces, {"frame/corner", 0, -6, -6}));
    EXPECT_TRUE(has(pieces, {"frame/corner", 90, 9 * 78 + 6, -6}));
    EXPECT_TRUE(has(pieces, {"frame/corner", -90, -6, 9 * 78 + 6}));
    EXPECT_TRUE(has(pieces, {"frame/corner", 180, 9 * 78 + 6, 9 * 78 + 6}));
    // F7 and F9 meet at the same place on the left border.
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), Frame::Piece{"frame/shortVertical", 0, -6, 78 - 13}), 2);
}

TEST_F(FrameTest, HoleInTheMiddleDrawsItsOwnEdgesAndFourInnerCorners)
{
    const auto pieces = Frame::pieces(shape({"###", "#.#", "###"}), false);
    EXPECT_EQ(count(pieces, "frame/back"), 8);
    EXPECT_EQ(count(pieces, "frame/innerCorner"), 4);
    for (const Frame::Piece& p : std::vector<Frame::Piece>{{"frame/vertical", 0, 78, 91},
                                                           {"frame/vertical", 0, 150, 91},
                                                           {"frame/horizontal", 0, 91, 78},
                                                           {"frame/horizontal", 0, 91, 150},
                                                           {"frame/innerCorner", 0, 78, 78},
                                                           {"frame/innerCorner", -90, 78, 156},
                                                           {"frame/innerCorner", 90, 156, 78},
                                                           {"frame/innerCorner", 180, 156, 156}})
        EXPECT_TRUE(has(pieces, p)) << p.texture << " " << p.rotation << " at " << p.x << "," << p.y;
}

TEST_F(FrameTest, NotchJoinsWhereTheDiagonalIsFilledAndTurnsWhereItIsNot)
{
    const auto pieces = Frame::pieces(shape({"#.", "#.", "##"}), false);
    // Top of the notch: the left cell's outer corner; between the two holes a joint.
    EXPECT_TRUE(has(pieces, {"frame/corner", 90, 84, -6}));
    // Both holes put their joint on the same place of the edge they share.
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), Frame::Piece{"frame/shortVertical", 0, 78, 65}), 2);
    // Bottom of the notch: an inner corner, then the outer corner of the cell below on the right.
    EXPECT_TRUE(has(pieces, {"frame/innerCorner", -90, 78, 156}));
    EXPECT_TRUE(has(pieces, {"frame/corner", 90, 162, 150}));
}

TEST_F(FrameTest, CollectModePutsADropExitUnderEachColumnsLowestFilledCell)
{
    const auto rows = shape({"##.", "#..", "#.."});
    const auto plain = Frame::pieces(rows, false, 40);
    const auto collect = Frame::pieces(rows, true, 40);
    EXPECT_EQ(count(plain, "frame/dropExit"), 0);
    ASSERT_EQ(count(collect, "frame/dropExit"), 2);
    EXPECT_EQ(collect.size(), plain.size() + 2);
    EXPECT_TRUE(has(collect, {"frame/dropExit", 0, 19, 3 * 78 - 3}));
    // Inside the grid, under the column's only filled cell.
    EXPECT_TRUE(has(collect, {"frame/dropExit", 0, 97, 78 - 3}));
}

TEST_F(FrameTest, ShortRowsAndAnEmptyLayoutDrawNothingOutsideTheGrid)
{
    EXPECT_TRUE(Frame::pieces({}, true, 40).empty());
    // The second row ends early: its last cell is its own right border.
    const auto pieces = Frame::pieces(shape({"###", "##"}), false);
    EXPECT_TRUE(has(pieces, {"frame/vertical", 0, 2 * 78, 78 + 13}));
    EXPECT_TRUE(has(pieces, {"frame/corner", 180, 2 * 78 + 6, 2 * 78 + 6}));
}
