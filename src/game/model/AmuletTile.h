#pragma once

#include "game/model/BoardTile.h"

namespace game {

// A stone filling a cell until hit once (plain) or twice (locked).
class AmuletTile : public BoardTile {
public:
    static std::shared_ptr<AmuletTile> create(std::string type, int row, int column)
    {
        return make<AmuletTile>(std::move(type), row, column);
    }

    bool isMovable() const override { return false; }
    bool isLocked() const { return type_ == LOCKED_AMULET_OBSTACLE_TYPE; }
    bool clearedByNeighbourWord() const override { return true; }
    bool clearedByUnlocker() const override { return true; }
    // Only the hit that breaks the lock cleans the ink under a stone.
    bool cleansInk() const override { return isLocked(); }
    int locksHeld() const override { return isLocked() ? 2 : 1; }
    bool crackLock() override;
    void destroyOn(TileHost& board, bool exploded) override;

protected:
    friend class BoardTile;
    AmuletTile(std::string type, int row, int column) : BoardTile(std::move(type), row, column) {}
};

} // namespace game
