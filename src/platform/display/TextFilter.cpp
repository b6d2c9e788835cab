#include "platform/display/TextFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

// Box blur of the given radius, once along each axis.
void boxBlur(std::vector<float>& a, int w, int h, int radius)
{
    if (radius <= 0)
        return;
    std::vector<float> tmp(a.size());
    const float k = 1.0f / (2 * radius + 1);
    for (int y = 0; y < h; ++y) {
        float sum = 0;
        const float* row = &a[static_cast<size_t>(y) * w];
        for (int x = -radius; x <= radius; ++x)
            sum += row[std::clamp(x, 0, w - 1)] * (x >= 0 && x < w ? 1 : 0);
        for (int x = 0; x < w; ++x) {
            tmp[static_cast<size_t>(y) * w + x] = sum * k;
            int out = x - radius, in = x + radius + 1;
            if (out >= 0)
                sum -= row[out];
            if (in < w)
                sum += row[in];
        }
    }
    for (int x = 0; x < w; ++x) {
        float sum = 0;
        for (int y = 0; y <= radius && y < h; ++y)
            sum += tmp[static_cast<size_t>(y) * w + x];
        for (int y = 0; y < h; ++y) {
            a[static_cast<size_t>(y) * w + x] = sum * k;
            int out = y - radius, in = y + radius + 1;
            if (out >= 0)
                sum -= tmp[static_cast<size_t>(out) * w + x];
            if (in < h)
                sum += tmp[static_cast<size_t>(in) * w + x];
        }
    }
}

struct Rgba {
    float r, g, b, a;
};

// Straight-alpha "over".
Rgba over(Rgba top, Rgba under)
{
    float a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return {0, 0, 0, 0};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

} // namespace

int TextFilter::reach() const
{
    int r = static_cast<int>(std::ceil(blur * std::max(1, quality) / 2.0f)) + 1;
    if (kind == Kind::DropShadow)
        r += static_cast<int>(std::ceil(std::fabs(distance)));
    return r;
}

std::vector<uint32_t> TextFilter::compose(const std::vector<uint8_t>& coverage, int w, int h, uint32_t textColor,
                                          const std::vector<TextFilter>& filters)
{
    const size_t n = static_cast<size_t>(w) * h;
    if (filters.empty()) {
        // The text alone: its coverage is the alpha of its colour.
        std::vector<uint32_t> out(n);
        const uint32_t rgb = textColor & 0xFFFFFF;
        for (size_t i = 0; i < n; ++i)
            out[i] = coverage[i] ? (static_cast<uint32_t>(coverage[i]) << 24) | rgb : 0;
        return out;
    }
    std::vector<Rgba> acc(n, Rgba{0, 0, 0, 0});
    for (const TextFilter& f : filters) {
        std::vector<float> a(n);
        int dx = 0, dy = 0;
        if (f.kind == Kind::DropShadow) {
            float rad = f.angle * std::numbers::pi_v<float> / 180.0f;
            dx = static_cast<int>(std::lround(std::cos(rad) * f.distance));
            dy = static_cast<int>(std::lround(std::sin(rad) * f.distance));
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = x - dx, sy = y - dy;
                a[static_cast<size_t>(y) * w + x] =
                    sx >= 0 && sy >= 0 && sx < w && sy < h ? coverage[static_cast<size_t>(sy) * w + sx] / 255.0f : 0;
            }
        int radius = static_cast<int>(std::lround(f.blur / 2.0f));
        for (int q = 0; q < std::max(1, f.quality); ++q)
            boxBlur(a, w, h, radius);
        Rgba c{((f.color >> 16) & 255) / 255.0f, ((f.color >> 8) & 255) / 255.0f, (f.color & 255) / 255.0f, 0};
        for (size_t i = 0; i < n; ++i) {
            c.a = std::min(1.0f, a[i] * f.strength) * f.alpha;
            acc[i] = over(c, acc[i]);
        }
    }
    Rgba t{((textColor >> 16) & 255) / 255.0f, ((textColor >> 8) & 255) / 255.0f, (textColor & 255) / 255.0f, 0};
    std::vector<uint32_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        t.a = coverage[i] / 255.0f;
        Rgba p = over(t, acc[i]);
        auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        out[i] = (byte(p.a) << 24) | (byte(p.r) << 16) | (byte(p.g) << 8) | byte(p.b);
    }
    return out;
}

} // namespace platform
