#pragma once

#include "platform/display/Point.h"
#include "platform/display/Texture.h"

#include <cstdint>
#include <vector>

namespace platform {

// A picture drawn on the CPU: anti-aliased filled polygons. What the game rasterises itself (a
// pie mask) is drawn here and then turned into a texture.
class Canvas {
public:
    // Pixels are 0xAARRGGBB, starting as fill. Each side is kept within MAX_SIDE.
    static constexpr int MAX_SIDE = 4096;
    Canvas(int width, int height, uint32_t fill = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    uint32_t pixel(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    const std::vector<uint32_t>& pixels() const { return px_; }
    void clear(uint32_t argb);

    // Non-zero fill of the polygon (closed back to its first point).
    void fillPolygon(const std::vector<Point>& points, uint32_t rgb, float alpha);

    spTexture toTexture() const { return Texture::fromPixels(w_, h_, px_); }

private:
    int w_, h_;
    std::vector<uint32_t> px_;

    void paint(const std::vector<float>& coverage, int x0, int y0, int x1, int y1, uint32_t rgb, float alpha);
};

} // namespace platform
