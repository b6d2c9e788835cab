/*
 * Covers the natural size with copies of one texture, row by row from the top left, sending one
 * quad per tile.
 */
#include "platform/display/TiledImage.h"

#include <algorithm>

namespace platform {

// A tileScale of zero or less becomes 1, since render divides by it.
TiledImage::TiledImage(spTexture texture, float width, float height, float tileScale)
    : Image(std::move(texture)), tileScale_(tileScale > 0 ? tileScale : 1)
{
    setNaturalSize(width, height);
}

float TiledImage::width() { return naturalWidth() * std::abs(scaleX()); }
float TiledImage::height() { return naturalHeight() * std::abs(scaleY()); }
void TiledImage::setWidth(float w) { setNaturalSize(std::max(0.0f, w), naturalHeight()); }
void TiledImage::setHeight(float h) { setNaturalSize(naturalWidth(), std::max(0.0f, h)); }

void TiledImage::render(Painter& painter)
{
    const spTexture& t = texture();
    if (!t || !t->native())
        return;
    float tw = t->width() * tileScale_, th = t->height() * tileScale_;
    // A tile without size would never advance the loops below.
    if (tw <= 0 || th <= 0)
        return;
    float W = naturalWidth(), H = naturalHeight();
    Corner c[4];
    for (float y = 0; y < H; y += th)
        for (float x = 0; x < W; x += tw) {
            // Edge tiles are cut, not squeezed: a box 100 wide with 40 wide tiles draws 40, 40 and
            // 20. At tileScale 2 that last 20 shows 10 texture units.
            float w = std::min(tw, W - x), h = std::min(th, H - y);
            t->mapRect(Rectangle(0, 0, w / tileScale_, h / tileScale_), Rectangle(x, y, w, h), c);
            fillCorners(c);
            painter.quad(t->native(), smoothing(), c);
        }
}

} // namespace platform
