#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"

#include <memory>

namespace game {

// The full-stage backdrop under the story and game screens: the tiled pattern, a strip of
// designs along the bottom, two ink spots, ink writing on the right and a dim veil, drawn as
// one flattened batch and built anew on every "resize". It takes no touches.
class Background : public platform::Sprite {
public:
    static constexpr float STRIP_TOP_FROM_BOTTOM = 126;

    explicit Background(const ViewServices& services);
    ~Background() override;
    void dispose() override;

    void build();
    // Where copy i of a strip of width w stands over a stage of width W (the row is centred and
    // reaches both edges).
    static int stripCopies(float stageWidth, float stripWidth);
    static float stripX(float stageWidth, float stripWidth, int i);

private:
    ViewServices services_;
    platform::spTexture pattern_;
};

using spBackground = std::shared_ptr<Background>;

} // namespace game
