#pragma once

#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// The full-stage backdrop behind a screen: a night-sky gradient with a darker strip along the
// bottom edge, under a dim veil. It takes no touches and is drawn anew on every "resize".
class Background : public platform::Sprite {
public:
    Background();
    ~Background() override;
    void dispose() override;

    void build();
};

using spBackground = std::shared_ptr<Background>;

} // namespace game
