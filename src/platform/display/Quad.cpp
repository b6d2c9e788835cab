/*
 * Draws a rectangle from its local origin, giving the painter four corners coloured from the
 * stored values.
 */
#include "platform/display/Quad.h"

#include "platform/display/Painter.h"

namespace platform {

Quad::Quad(float width, float height, uint32_t color) : w_(width), h_(height) { setColor(color); }

void Quad::fillCorners(Corner c[4]) const
{
    // Setters keep only 24 bits, so this makes corners opaque: 0x336699 becomes 0xFF336699.
    for (int i = 0; i < 4; ++i)
        c[i].color = 0xFF000000u | colors_[i];
}

void Quad::render(Painter& painter)
{
    Corner c[4] = {{0, 0, 0, 0, 0}, {w_, 0, 0, 0, 0}, {0, h_, 0, 0, 0}, {w_, h_, 0, 0, 0}};
    fillCorners(c);
    painter.quad(nullptr, false, c);
}

} // namespace platform
