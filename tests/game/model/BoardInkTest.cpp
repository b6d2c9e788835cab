// The ink under an ink level's cells without a display: laid from the layout, taken off a layer
// or more at a time, each change told to the pictures.
#include "game/model/BoardInk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

struct Changes {
    std::vector<std::string> seen;
    BoardInk::Changed record()
    {
        return [this](BoardInk::Cell cell, int before, int after) {
            seen.push_back(std::to_string(cell.first) + ":" + std::to_string(cell.second) + " " + std::to_string(before) +
                           ">" + std::to_string(after));
        };
    }
};

TEST(BoardInkTest, TheLayoutsInkIsLaidOnItsCellsOnly)
{
    // Single and double ink, a hole (no cell, no ink) and plain cells between.
    BoardInk ink;
    Changes changes;
    ink.setChanged(changes.record());
    ink.lay(Serializer::deserializeLayout("j1 n j2,- n:A j1:E,n").layout);
    EXPECT_EQ(ink.cells(), (std::map<BoardInk::Cell, int>{{{0, 0}, 1}, {{0, 2}, 2}, {{1, 2}, 1}}));
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"0:0 0>1", "0:2 0>2", "1:2 0>1"}));
    EXPECT_EQ(ink.at(1, 0), 0) << "a hole";
    EXPECT_EQ(ink.at(5, 5), 0) << "outside the board";
}

TEST(BoardInkTest, LayersComeOffUpToWhatTheCellHas)
{
    struct Case {
        const char* name;
        int layers;                    // on the cell
        std::vector<int> takes;        // one after another
        std::vector<int> taken;        // what each took
        std::vector<std::string> seen; // what the pictures were told
    };
    const Case cases[] = {
        {"a word thins double ink, then cleans it", 2, {1, 1, 1}, {1, 1, 0}, {"0:0 2>1", "0:0 1>0"}},
        {"the hammer takes both layers at once", 2, {2}, {2}, {"0:0 2>0"}},
        {"no more than the cell has", 1, {2}, {1}, {"0:0 1>0"}},
        {"a clean cell tells nobody", 0, {1, 2}, {0, 0}, {}},
        {"taking nothing changes nothing", 2, {0}, {0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardInk ink;
        ink.lay(Serializer::deserializeLayout(c.layers == 2 ? "j2" : c.layers == 1 ? "j1" : "n").layout);
        Changes changes;
        ink.setChanged(changes.record());
        std::vector<int> taken;
        for (int n : c.takes)
            taken.push_back(ink.take(0, 0, n));
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(changes.seen, c.seen);
        EXPECT_EQ(ink.at(0, 0), c.layers - [&] {
            int sum = 0;
            for (int t : taken)
                sum += t;
            return sum;
        }());
    }
}

} // namespace
} // namespace game
