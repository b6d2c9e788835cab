#pragma once

#include "game/view/game/Item.h"

#include <string_view>
#include <vector>

namespace game {

class TilePlacement;

// One tile kind of the level layouts: the cell code the level data use, the layout tokens that
// write it, whether its cell is one of the board's starting letters, and how the board places it
// when it fills that cell (none: the cell stays empty at the fill).
struct TileKind {
    using Place = spItem (*)(TilePlacement& board, int row, int column);

    int code = 0;
    std::vector<std::string_view> tokens;
    bool startingLetter = false;
    Place place = nullptr;
};

// The one registration of every tile kind a layout may hold: the layout reader takes its tokens
// from here and the board its placements.
class TileKinds {
public:
    static const std::vector<TileKind>& all();
    // The kind of that cell code, or none.
    static const TileKind* ofCode(int code);
};

} // namespace game
