/*
 * Cuts one ground texture into a grid of TILES by TILES pieces and lays them out as a square of
 * the given side.
 */
#include "game/view/map/MapSection.h"

#include "platform/display/Image.h"

namespace game {

MapSection::MapSection(platform::spTexture texture, float side) : texture_(std::move(texture))
{
    setTouchable(false);
    // Without a texture the section stays empty and unscaled.
    if (!texture_)
        return;
    const float tw = texture_->width() / TILES, th = texture_->height() / TILES;
    const float step = side / TILES;
    for (int r = 0; r < TILES; ++r)
        for (int c = 0; c < TILES; ++c) {
            // With a side of 1024 each tile is 256 wide, and row 1, column 2 lands at 512, 256.
            auto tile = std::make_shared<platform::Image>(
                platform::Texture::fromTexture(texture_, platform::Rectangle{c * tw, r * th, tw, th}));
            tile->setWidth(step);
            tile->setHeight(step);
            tile->setPosition(c * step, r * step);
            addChild(tile);
        }
    // A pixel over each neighbour, so scaled edges never let the black ground through.
    setScaleX((side + 2) / side);
}

} // namespace game
