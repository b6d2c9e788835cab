/*
 * Declares a line bomb's effect, made by create() and started by play(). It has to be held by a
 * shared pointer, because play() takes a reference to itself that lasts until the burst ends.
 */
#pragma once

#include "game/view/game/GameAssets.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"

#include <vector>

namespace platform {
class Juggler;
}

namespace game {

class InlineExplosion;
using spInlineExplosion = std::shared_ptr<InlineExplosion>;

// The burst of a line bomb on its cell and the jets that shoot along its row, column or both.
class InlineExplosion : public std::enable_shared_from_this<InlineExplosion> {
public:
    static constexpr int ROW_EXPLOSION = 0;
    static constexpr int COLUMN_EXPLOSION = 1;
    static constexpr int CROSS_EXPLOSION = 2;

    static spInlineExplosion create(platform::Juggler& juggler, const GameAssets& assets, int kind, platform::DisplayObjectContainer* container,
                                    int row = 0, int column = 0);
    ~InlineExplosion();
    void play();
    void dispose();
    bool disposed() const { return disposed_; }

private:
    InlineExplosion(platform::Juggler& juggler, int kind, platform::DisplayObjectContainer* container, int row,
                    int column);
    platform::Juggler& juggler_;
    int kind_, row_, column_;
    // Not owned; it has to be alive when play() adds the clips to it.
    platform::DisplayObjectContainer* container_;
    // The burst comes first, then the jets; empty when frames were missing or after dispose().
    std::vector<platform::spMovieClip> clips_;
    // True until create() has built every clip, and again after dispose().
    bool complete_ = true;
    bool disposed_ = false;
};

} // namespace game
