#include "platform/display/TextFilter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace platform {

namespace {

// Blurs are summed exactly in integers: a value is the coverage (0..255) times `scale`, so a
// box of 2r + 1 adds what it covers and multiplies the scale by 2r + 1, with no rounding at all.
struct Summed {
    std::vector<uint32_t> v;
    uint64_t scale = 255;

    // Before the next box would overflow, the values come down to a scale of 65535, rounded.
    void makeRoomFor(int width)
    {
        if (scale * width <= UINT32_MAX)
            return;
        const uint64_t s = scale;
        for (uint32_t& x : v)
            x = static_cast<uint32_t>((static_cast<uint64_t>(x) * 65535 + s / 2) / s);
        scale = 65535;
    }
};

// Each value becomes the sum of the 2r + 1 along its row around it (nothing beyond the row).
void sumAlongRows(Summed& s, std::vector<uint32_t>& row, int w, int h, int r)
{
    s.makeRoomFor(2 * r + 1);
    row.resize(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        uint32_t* p = &s.v[static_cast<size_t>(y) * w];
        std::copy(p, p + w, row.begin());
        uint32_t sum = 0;
        for (int x = 0; x < std::min(r, w); ++x)
            sum += row[x];
        for (int x = 0; x < w; ++x) {
            if (x + r < w)
                sum += row[x + r];
            p[x] = sum;
            if (x - r >= 0)
                sum -= row[x - r];
        }
    }
    s.scale *= 2 * r + 1;
}

// The same down each column, a row at a time: the columns' sums run along beside the rows.
void sumAlongColumns(Summed& s, std::vector<uint32_t>& out, std::vector<uint32_t>& sums, int w, int h, int r)
{
    s.makeRoomFor(2 * r + 1);
    out.resize(s.v.size());
    sums.assign(static_cast<size_t>(w), 0);
    auto rowOf = [&](int y) { return &s.v[static_cast<size_t>(y) * w]; };
    for (int y = 0; y < std::min(r, h); ++y) {
        const uint32_t* p = rowOf(y);
        for (int x = 0; x < w; ++x)
            sums[x] += p[x];
    }
    for (int y = 0; y < h; ++y) {
        if (y + r < h) {
            const uint32_t* in = rowOf(y + r);
            for (int x = 0; x < w; ++x)
                sums[x] += in[x];
        }
        std::copy(sums.begin(), sums.end(), out.begin() + static_cast<ptrdiff_t>(y) * w);
        if (y - r >= 0) {
            const uint32_t* gone = rowOf(y - r);
            for (int x = 0; x < w; ++x)
                sums[x] -= gone[x];
        }
    }
    s.v.swap(out);
    s.scale *= 2 * r + 1;
}

// Alpha 0..65535 of the blurred coverage: min(1, coverage * strength) * alpha.
void layerAlpha(const Summed& s, float strength, float alpha, std::vector<uint16_t>& out)
{
    out.assign(s.v.size(), 0);
    const double a = std::clamp(static_cast<double>(alpha), 0.0, 1.0);
    const double k = std::min(static_cast<double>(strength), double(1 << 20));
    const uint32_t top = static_cast<uint32_t>(std::lround(a * 65535));
    if (!(k > 0) || top == 0)
        return;
    // At `full` and above the strength has made it opaque; below, v * step (32.32) is the alpha.
    const double full = std::ceil(static_cast<double>(s.scale) / k);
    const uint64_t fullAt = full >= static_cast<double>(UINT32_MAX) ? UINT64_MAX : static_cast<uint64_t>(full);
    const uint64_t step = static_cast<uint64_t>(std::llround(k * top / static_cast<double>(s.scale) * 4294967296.0));
    for (size_t i = 0; i < s.v.size(); ++i) {
        const uint64_t v = s.v[i];
        if (v == 0)
            continue;
        out[i] = v >= fullAt ? static_cast<uint16_t>(top)
                             : static_cast<uint16_t>(std::min<uint64_t>(top, (v * step + (1ull << 31)) >> 32));
    }
}

inline uint32_t channel(uint32_t rgb, int shift) { return (rgb >> shift) & 255; }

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
    std::vector<uint32_t> out(n);
    const uint32_t textRgb = textColor & 0xFFFFFF;
    if (filters.empty()) {
        // The text alone: its coverage is the alpha of its colour.
        for (size_t i = 0; i < n; ++i)
            out[i] = coverage[i] ? (static_cast<uint32_t>(coverage[i]) << 24) | textRgb : 0;
        return out;
    }
    // Each filter's alpha, then the layers "over" each other from the bottom, the text on top.
    std::vector<std::vector<uint16_t>> alphas(filters.size());
    // Pictures are mixed as straight alpha, so a clear texel's colour shows where a scaled picture
    // mixes it with its neighbours: clear texels take the colour of the filter reaching farthest,
    // so the edge of a glow fades out in its own colour rather than darkening.
    uint32_t clear = 0;
    for (size_t f = 0, farthest = 0; f < filters.size(); ++f)
        if (f == 0 || filters[f].reach() >= filters[farthest].reach())
            clear = filters[farthest = f].color & 0xFFFFFF;
    Summed s;
    std::vector<uint32_t> spare, sums;
    for (size_t f = 0; f < filters.size(); ++f) {
        const TextFilter& filter = filters[f];
        int dx = 0, dy = 0;
        if (filter.kind == Kind::DropShadow) {
            const float rad = filter.angle * std::numbers::pi_v<float> / 180.0f;
            dx = static_cast<int>(std::lround(std::cos(rad) * filter.distance));
            dy = static_cast<int>(std::lround(std::sin(rad) * filter.distance));
        }
        s.scale = 255;
        s.v.assign(n, 0);
        for (int y = std::max(0, dy); y < h && y - dy < h; ++y) {
            const uint8_t* src = coverage.data() + static_cast<size_t>(y - dy) * w;
            uint32_t* dst = s.v.data() + static_cast<size_t>(y) * w;
            for (int x = std::max(0, dx); x < w && x - dx < w; ++x)
                dst[x] = src[x - dx];
        }
        // A box far wider than any picture only adds zeros; the bound keeps the sums in range.
        const int radius = filter.blur > 0 ? static_cast<int>(std::lround(std::min(filter.blur, 32768.0f) / 2.0f)) : 0;
        if (radius > 0)
            for (int q = 0; q < std::max(1, filter.quality); ++q) {
                sumAlongRows(s, spare, w, h, radius);
                sumAlongColumns(s, spare, sums, w, h, radius);
            }
        layerAlpha(s, filter.strength, filter.alpha, alphas[f]);
    }
    for (size_t i = 0; i < n; ++i) {
        const uint32_t t = coverage[i] * 257u;
        if (t == 65535) {
            out[i] = 0xFF000000u | textRgb;
            continue;
        }
        // Premultiplied: alpha of 0..65535, colour sums of 0..255 * 65535.
        uint64_t a = 0, r = 0, g = 0, b = 0;
        uint32_t only = 0;
        int layers = 0;
        auto over = [&](uint32_t la, uint32_t rgb) {
            const uint64_t keep = 65535 - la;
            a = la + (a * keep + 32767) / 65535;
            r = channel(rgb, 16) * la + (r * keep + 32767) / 65535;
            g = channel(rgb, 8) * la + (g * keep + 32767) / 65535;
            b = channel(rgb, 0) * la + (b * keep + 32767) / 65535;
            only = rgb;
            ++layers;
        };
        for (size_t f = 0; f < filters.size(); ++f)
            if (const uint32_t la = alphas[f][i])
                over(la, filters[f].color & 0xFFFFFF);
        if (t)
            over(t, textRgb);
        if (a == 0) {
            out[i] = clear;
            continue;
        }
        const uint32_t alpha = static_cast<uint32_t>((a * 255 + 32767) / 65535) << 24;
        if (layers == 1) {
            out[i] = alpha | only;
            continue;
        }
        auto straight = [&](uint64_t c) { return static_cast<uint32_t>(std::min<uint64_t>(255, (c + a / 2) / a)); };
        out[i] = alpha | straight(r) << 16 | straight(g) << 8 | straight(b);
    }
    return out;
}

} // namespace platform
