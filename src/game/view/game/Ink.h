#pragma once

#include "game/view/game/GameAssets.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace platform {
class Juggler;
}

namespace game {

// One or two layers of ink under a cell, in the board's background layer.
class Ink;
using spInk = std::shared_ptr<Ink>;

class Ink : public platform::Sprite {
public:
    static spInk create(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, int type = 20,
                        int row = 0, int column = 0);
    Ink(platform::Juggler& juggler, spGameAssets assets, platform::DisplayObjectContainer* container, int type = 20, int row = 0,
        int column = 0);
    int type() const { return type_; }
    // A change from double to single thins the picture before it shows the single ink.
    void setType(int type);
    int row() const { return row_; }
    int column() const { return column_; }
    bool removed() const { return removed_; }
    void remove();
    void dispose() override;

private:
    platform::Juggler& juggler_;
    spGameAssets assets_;
    int type_, row_, column_;
    bool removed_ = false;
    platform::spImage picture_;
    void showPicture();
};

} // namespace game
