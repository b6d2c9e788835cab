#pragma once

#include "game/view/game/GameAssets.h"
#include "game/model/LetterModel.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace platform {
class Juggler;
}

namespace game {

class DroppedLetter;
using spDroppedLetter = std::shared_ptr<DroppedLetter>;

// A tile's old letter falling off the board when the tile takes a new one.
class DroppedLetter : public platform::Sprite {
public:
    static spDroppedLetter create(platform::Juggler& juggler, const GameAssets& assets, platform::DisplayObjectContainer* container, int row = 0,
                                  int column = 0, spLetterModel letter = nullptr);
    void play();
    void dispose() override;

private:
    DroppedLetter(platform::Juggler& juggler, int row, int column);
    platform::Juggler& juggler_;
    int row_, column_;
    platform::spImage picture_;
};

} // namespace game
