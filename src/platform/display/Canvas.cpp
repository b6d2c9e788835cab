/*
 * Rasterises polygons in two stages: fillPolygon() gathers the share of each pixel that the shape
 * covers in a temporary buffer, then paint() blends the colour into the pixels by that share.
 * Because coverage is complete before blending starts, each pixel is blended at most once per
 * polygon, and parts where the outline overlaps itself do not come out denser. The buffer spans
 * just the polygon's bounds clipped to the canvas, and both stages must index it with the same
 * box.
 */
#include "platform/display/Canvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

// px_ is sized from the clamped w_ and h_, which works because they are declared before it. A
// negative side becomes 0 and leaves an empty canvas.
Canvas::Canvas(int width, int height, uint32_t fill)
    : w_(std::clamp(width, 0, MAX_SIDE)), h_(std::clamp(height, 0, MAX_SIDE)), px_(static_cast<size_t>(w_) * h_, fill)
{
}

void Canvas::clear(uint32_t argb) { std::fill(px_.begin(), px_.end(), argb); }

// Straight-alpha "over" of a colour at the coverage's opacity; full cover at full opacity
// writes the colour exactly.
void Canvas::paint(const std::vector<float>& cov, int x0, int y0, int x1, int y1, uint32_t rgb, float alpha)
{
    const float sr = static_cast<float>((rgb >> 16) & 255), sg = static_cast<float>((rgb >> 8) & 255),
                sb = static_cast<float>(rgb & 255);
    const int bw = x1 - x0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float a = cov[static_cast<size_t>(y - y0) * bw + (x - x0)] * alpha;
            if (a <= 0)
                continue;
            uint32_t& d = px_[static_cast<size_t>(y) * w_ + x];
            if (a >= 1) {
                d = 0xFF000000u | (rgb & 0xFFFFFF);
                continue;
            }
            float da = ((d >> 24) & 255) / 255.0f;
            // a is above 0 here, so oa is too and the division in mix is sound. White at a = 0.5
            // over opaque black gives oa = 1 and channels of 128; over a fully transparent pixel
            // it gives oa = 0.5 and keeps the colour at 255.
            float oa = a + da * (1 - a);
            auto mix = [&](float s, int shift) {
                float dv = static_cast<float>((d >> shift) & 255);
                return static_cast<uint32_t>(std::lround((s * a + dv * da * (1 - a)) / oa));
            };
            d = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | (mix(sr, 16) << 16) | (mix(sg, 8) << 8) | mix(sb, 0);
        }
}

void Canvas::fillPolygon(const std::vector<Point>& pts, uint32_t rgb, float alpha)
{
    if (pts.size() < 3 || w_ == 0 || h_ == 0)
        return;
    float minY = pts[0].y, maxY = minY, minX = pts[0].x, maxX = minX;
    for (auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The upper bounds are exclusive: x from 2.3 to 5.5 gives x0 = 2 and x1 = 7. Clipping to the
    // canvas here is what keeps paint() inside px_.
    int x0 = std::max(0, static_cast<int>(std::floor(minX))), x1 = std::min(w_, static_cast<int>(std::ceil(maxX)) + 1);
    int y0 = std::max(0, static_cast<int>(std::floor(minY))), y1 = std::min(h_, static_cast<int>(std::ceil(maxY)) + 1);
    if (x1 <= x0 || y1 <= y0)
        return;
    const int bw = x1 - x0;
    std::vector<float> cov(static_cast<size_t>(bw) * (y1 - y0), 0);
    // Four sub-rows and sub-columns per pixel for the edges' smoothing.
    constexpr int sub = 4;
    for (int y = y0; y < y1; ++y)
        for (int sy = 0; sy < sub; ++sy) {
            // Samples sit at the centres of the sub-rows: 0.125, 0.375, 0.625 and 0.875 into the
            // pixel.
            float fy = y + (sy + 0.5f) / sub;
            for (int x = x0; x < x1; ++x)
                for (int sx = 0; sx < sub; ++sx) {
                    float fx = x + (sx + 0.5f) / sub;
                    int winding = 0;
                    for (size_t i = 0; i < pts.size(); ++i) {
                        Point a = pts[i], b = pts[(i + 1) % pts.size()];
                        // The half-open test counts a corner lying exactly on the sample row
                        // consistently for the two edges that meet there. It also skips horizontal
                        // edges, so b.y - a.y below is not zero.
                        if ((a.y <= fy) != (b.y <= fy)) {
                            float cx = a.x + (fy - a.y) / (b.y - a.y) * (b.x - a.x);
                            // Crossings to the right of the sample count +1 or -1 by the edge's
                            // direction; a sum other than zero means inside, for either order of
                            // the points.
                            if (cx > fx)
                                winding += b.y > a.y ? 1 : -1;
                        }
                    }
                    if (winding != 0)
                        cov[static_cast<size_t>(y - y0) * bw + (x - x0)] += 1.0f / (sub * sub);
                }
        }
    paint(cov, x0, y0, x1, y1, rgb, alpha);
}

} // namespace platform
