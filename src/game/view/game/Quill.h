/*
 * Draws the collectable as one still image; with no clip to play, the base class removes it at
 * once when the tile leaves.
 */
#pragma once

#include "game/model/QuillTile.h"
#include "game/view/game/ObstacleTile.h"

namespace game {

// The picture of the collectable of "collect" levels.
class Quill : public ObstacleTile {
protected:
    friend class Item;
    Quill(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, std::shared_ptr<QuillTile> tile)
        : ObstacleTile(juggler, std::move(assets), container, std::move(tile))
    {
    }
    void createChildren() override { showImage("quill"); }
};

using spQuill = std::shared_ptr<Quill>;

} // namespace game
