/*
 * Declares a sprite that is built by create() and shown by play(), with its clip placed by row and
 * column.
 */
#pragma once

#include "game/view/game/GameAssets.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace platform {
class Juggler;
}

namespace game {

class MatchLetterEffect;
using spMatchLetterEffect = std::shared_ptr<MatchLetterEffect>;

// The flash on a spelled letter's cell; shows nothing when its frames are missing.
class MatchLetterEffect : public platform::Sprite {
public:
    static spMatchLetterEffect create(platform::Juggler& juggler, const GameAssets& assets, platform::DisplayObjectContainer* container,
                                      int row = 0, int column = 0);
    void play();
    const platform::spMovieClip& clip() const { return clip_; }

private:
    explicit MatchLetterEffect(platform::Juggler& juggler) : juggler_(juggler) {}
    platform::Juggler& juggler_;
    // Not owned; it must still exist when play() is called.
    platform::DisplayObjectContainer* container_ = nullptr;
    // Null when the frames were missing, so callers of clip() have to check.
    platform::spMovieClip clip_;
};

} // namespace game
