#pragma once

#include "game/model/AmuletTile.h"
#include "game/view/game/ObstacleTile.h"

namespace game {

// A stone filling a cell until hit once (plain) or twice (locked).
class Amulet : public ObstacleTile {
public:
    AmuletTile& amuletTile() const { return static_cast<AmuletTile&>(*tile_); }
    // Breaking the lock plays the lock's clip out over the plain stone.
    void tileTypeChanged(const std::string& before) override;

protected:
    friend class Item;
    Amulet(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, std::shared_ptr<AmuletTile> tile);
    std::string leaveSound() const override { return amuletTile().isLocked() ? "doubleStone" : "singleStone"; }
};

using spAmulet = std::shared_ptr<Amulet>;

} // namespace game
