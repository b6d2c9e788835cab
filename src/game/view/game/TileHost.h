#pragma once

namespace game {

class Item;

// What a tile may do to the board it stands on when it reacts to being hit or taken away: each
// tile kind says for itself what its going means for the level's counts.
class TileHost {
public:
    virtual ~TileHost() = default;
    // Out of the grid: its leaving plays while the level is in play, else it goes at once.
    // Above the tiles, it plays in the effects layer over them.
    virtual void takeTile(Item* tile, bool exploded, bool aboveTiles = false) = 0;
    virtual void addLocksLeft(int n) = 0;
    virtual void addBossLeft(int n) = 0;
    // The letters the level keeps on the board (the refill's budget).
    virtual void addLetterBudget(int n) = 0;
    // The board's poison vial is gone.
    virtual void vialGone() = 0;
    // A web was cleared this move, so webs do not spread after it.
    virtual void webCleared() = 0;
};

} // namespace game
