#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// The full-stage backdrop behind a screen: a tiled night sky, ink blots in the corners and a
// strip of hills along the bottom edge, under a dim veil; plain gradients while the art is
// missing. It takes no touches and is drawn anew on every "resize".
class Background : public platform::Sprite {
public:
    Background();
    ~Background() override;
    void dispose() override;

    void build();
};

using spBackground = std::shared_ptr<Background>;

} // namespace game
