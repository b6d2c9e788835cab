#pragma once

#include "game/view/game/ObstacleTile.h"

namespace game {

// The collectable of "collect" levels: it falls with the tiles and is taken at the bottom.
class Quill : public ObstacleTile {
public:
    bool isCollectable() const override { return true; }
    bool resistsHammer() const override { return true; }
    void remove(bool = false) override { removed_ = true; dispose(); }

protected:
    friend class Item;
    Quill(platform::Juggler& juggler, platform::DisplayObjectContainer* container, int row = 0, int column = 0);
    void createChildren() override { showImage("quill"); }
};

using spQuill = std::shared_ptr<Quill>;

} // namespace game
