#pragma once

#include "game/view/game/ObstacleTile.h"

namespace game {

// A web filling a cell; it goes when a tile next to it is destroyed or it is hit itself.
class Virus : public ObstacleTile {
public:
    bool isMovable() const override { return false; }
    bool clearedByNeighbourLetter() const override { return true; }
    bool spreadsWeb() const override { return true; }
    bool clearedByUnlocker() const override { return true; }
    bool cleansInk() const override { return false; }
    int locksHeld() const override { return 1; }
    void destroyOn(TileHost& board, bool exploded) override;

protected:
    friend class Item;
    Virus(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row = 0, int column = 0);
    void createChildren() override { showClip("virus"); }
    std::string leaveSound() const override { return "webDestroy"; }
};

using spVirus = std::shared_ptr<Virus>;

} // namespace game
