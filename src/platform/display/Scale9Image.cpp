/*
 * Draws a texture as up to nine quads whose outer bands keep their size while the middle ones take
 * up the rest. The setters change the natural size and leave the scale alone, and render() lays
 * out the bands from that natural size.
 */
#include "platform/display/Scale9Image.h"

#include <algorithm>

namespace platform {

Scale9Image::Scale9Image(spTexture texture, const Rectangle& grid) : Image(std::move(texture)), grid_(grid) {}

float Scale9Image::width() { return naturalWidth() * std::abs(scaleX()); }
float Scale9Image::height() { return naturalHeight() * std::abs(scaleY()); }
// Divides by the scale so that width() then returns w: 100 at scale 2 stores 50. A zero scale is
// taken as 1 to avoid dividing by it.
void Scale9Image::setWidth(float w) { setNaturalSize(std::max(0.0f, w / std::abs(scaleX() == 0 ? 1 : scaleX())), naturalHeight()); }
void Scale9Image::setHeight(float h) { setNaturalSize(naturalWidth(), std::max(0.0f, h / std::abs(scaleY() == 0 ? 1 : scaleY()))); }

void Scale9Image::render(Painter& painter)
{
    const spTexture& t = texture();
    if (!t || !t->native())
        return;
    const float tw = t->width(), th = t->height();
    float sx[4] = {0, grid_.x, grid_.right(), tw};
    float sy[4] = {0, grid_.y, grid_.bottom(), th};
    float W = naturalWidth(), H = naturalHeight();
    // Fixed sides; squeezed in proportion when the box is smaller than both together.
    float left = grid_.x, right = tw - grid_.right(), top = grid_.y, bottom = th - grid_.bottom();
    // With sides of 20 and 20 and W = 30, kx is 0.75: each side gets 15 and the centre column,
    // left with no width, is skipped below.
    float kx = left + right > W && left + right > 0 ? W / (left + right) : 1;
    float ky = top + bottom > H && top + bottom > 0 ? H / (top + bottom) : 1;
    float dx[4] = {0, left * kx, W - right * kx, W};
    float dy[4] = {0, top * ky, H - bottom * ky, H};
    Corner c[4];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rectangle src(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]);
            Rectangle dst(dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
            if (src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0)
                continue;
            t->mapRect(src, dst, c);
            fillCorners(c);
            painter.quad(t->native(), smoothing(), c);
        }
}

} // namespace platform
