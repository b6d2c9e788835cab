/*
 * Draws a texture as up to three quads along one axis, with the middle one absorbing the change in
 * length. The setters alter the natural size and leave the scale alone, and render lays the slices
 * out in that natural size.
 */
#include "platform/display/ThreeSliceImage.h"

#include <algorithm>

namespace platform {

ThreeSliceImage::ThreeSliceImage(spTexture texture, float firstCut, float secondCut, Direction direction)
    : Image(std::move(texture)), first_(firstCut), second_(secondCut), direction_(direction)
{
}

float ThreeSliceImage::width() { return naturalWidth() * std::abs(scaleX()); }
float ThreeSliceImage::height() { return naturalHeight() * std::abs(scaleY()); }
// Dividing by the scale makes width() return what was set: 300 at scaleX 2 stores 150. A zero
// scale counts as 1 to avoid dividing by zero.
void ThreeSliceImage::setWidth(float w) { setNaturalSize(std::max(0.0f, w / std::abs(scaleX() == 0 ? 1 : scaleX())), naturalHeight()); }
void ThreeSliceImage::setHeight(float h) { setNaturalSize(naturalWidth(), std::max(0.0f, h / std::abs(scaleY() == 0 ? 1 : scaleY()))); }

void ThreeSliceImage::render(Painter& painter)
{
    const spTexture& t = texture();
    if (!t || !t->native())
        return;
    bool horizontal = direction_ == Direction::Horizontal;
    float len = horizontal ? t->width() : t->height();
    float box = horizontal ? naturalWidth() : naturalHeight();
    float head = first_, tail = len - second_;
    // When the ends do not fit, both shrink by the same factor: head 20 and tail 30 in a box of 25
    // give k = 0.5, so 10 and 15 with no middle.
    float k = head + tail > box && head + tail > 0 ? box / (head + tail) : 1;
    float s[4] = {0, first_, second_, len};
    float d[4] = {0, head * k, box - tail * k, box};
    Corner c[4];
    for (int i = 0; i < 3; ++i) {
        // Skips slices that are empty in the texture or in the box.
        if (s[i + 1] <= s[i] || d[i + 1] <= d[i])
            continue;
        Rectangle src = horizontal ? Rectangle(s[i], 0, s[i + 1] - s[i], t->height()) : Rectangle(0, s[i], t->width(), s[i + 1] - s[i]);
        Rectangle dst = horizontal ? Rectangle(d[i], 0, d[i + 1] - d[i], naturalHeight())
                                   : Rectangle(0, d[i], naturalWidth(), d[i + 1] - d[i]);
        t->mapRect(src, dst, c);
        fillCorners(c);
        painter.quad(t->native(), smoothing(), c);
    }
}

} // namespace platform
