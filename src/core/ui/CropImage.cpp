/*
 * Draws the image's quad at its usual corner positions, but with texture coordinates remapped
 * through the four chosen corners.
 */
#include "core/ui/CropImage.h"

namespace core {

void CropImage::render(platform::Painter& painter)
{
    const auto& tex = texture();
    if (!tex || !tex->native())
        return;
    platform::Corner full[4];
    tex->mapQuad(naturalWidth(), naturalHeight(), full);
    platform::Corner c[4];
    for (int i = 0; i < 4; ++i) {
        // Bilinear over the full corners, which also serves textures stored turned.
        const float s = coords_[i].x, t = coords_[i].y;
        // The weights sum to 1: s = 0.5, t = 0 gives w0 = w1 = 0.5, the middle of the top edge.
        const float w0 = (1 - s) * (1 - t), w1 = s * (1 - t), w2 = (1 - s) * t, w3 = s * t;
        c[i] = full[i];
        c[i].u = w0 * full[0].u + w1 * full[1].u + w2 * full[2].u + w3 * full[3].u;
        c[i].v = w0 * full[0].v + w1 * full[1].v + w2 * full[2].v + w3 * full[3].v;
    }
    fillCorners(c);
    painter.quad(tex->native(), smoothing(), c);
}

} // namespace core
