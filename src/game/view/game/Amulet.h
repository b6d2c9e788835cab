#pragma once

#include "game/view/game/ObstacleTile.h"

namespace game {

// A stone filling a cell until hit once (plain) or twice (locked).
class Amulet : public ObstacleTile {
public:
    void setType(const std::string& type) override;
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
    friend class Item;
    Amulet(platform::Juggler& juggler, platform::DisplayObjectContainer* container,
           std::string type = AMULET_OBSTACLE_TYPE, int row = 0, int column = 0);
    std::string leaveSound() const override { return isLocked() ? "doubleStone" : "singleStone"; }
};

using spAmulet = std::shared_ptr<Amulet>;

} // namespace game
