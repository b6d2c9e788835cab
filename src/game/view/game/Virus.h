/*
 * Draws a web from the "virus" clip; the base class holds it on its first frame and, as the tile
 * leaves, plays it once with the sound named here.
 */
#pragma once

#include "game/model/VirusTile.h"
#include "game/view/game/ObstacleTile.h"

namespace game {

// The picture of a web filling a cell.
class Virus : public ObstacleTile {
protected:
    friend class Item;
    Virus(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, std::shared_ptr<VirusTile> tile)
        : ObstacleTile(juggler, std::move(assets), container, std::move(tile))
    {
    }
    void createChildren() override { showClip("virus"); }
    std::string leaveSound() const override { return "webDestroy"; }
};

using spVirus = std::shared_ptr<Virus>;

} // namespace game
