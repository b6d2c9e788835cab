#pragma once

#include "game/model/BoardTile.h"

#include <vector>

namespace game {

class TilePlacement;

// How the board places the tile of one cell code of the level layouts (Serializer::cellKinds)
// when it fills that cell (none: the cell stays empty at the fill).
struct TileKind {
    using Place = spBoardTile (*)(TilePlacement& board, int row, int column);

    int code = 0;
    Place place = nullptr;
};

// The board's placement of every cell kind a layout may hold.
class TileKinds {
public:
    static const std::vector<TileKind>& all();
    // The kind of that cell code, or none.
    static const TileKind* ofCode(int code);
};

} // namespace game
