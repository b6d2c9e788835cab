// The glow and the drop shadow are composed in integers; here they are checked against the same
// sums done in floating point, pixel by pixel, over the kinds of labels the game draws.
#include "platform/display/TextFilter.h"
#include "platform/display/TtfFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

using namespace platform;

namespace {

// The straightforward float composition: box blurs, then straight-alpha "over" from the bottom.
void floatBoxBlur(std::vector<float>& a, int w, int h, int radius)
{
    std::vector<float> tmp(a.size());
    const float k = 1.0f / (2 * radius + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int i = std::max(0, x - radius); i <= std::min(w - 1, x + radius); ++i)
                sum += a[static_cast<size_t>(y) * w + i];
            tmp[static_cast<size_t>(y) * w + x] = sum * k;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int i = std::max(0, y - radius); i <= std::min(h - 1, y + radius); ++i)
                sum += tmp[static_cast<size_t>(i) * w + x];
            a[static_cast<size_t>(y) * w + x] = sum * k;
        }
}

struct Rgba {
    double r, g, b, a;
};

Rgba over(Rgba top, Rgba under)
{
    const double a = top.a + under.a * (1 - top.a);
    if (a <= 0)
        return {0, 0, 0, 0};
    auto mix = [&](double t, double u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba rgbOf(uint32_t c, double a) { return {((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0, a}; }

std::vector<Rgba> floatCompose(const std::vector<uint8_t>& coverage, int w, int h, uint32_t textColor,
                               const std::vector<TextFilter>& filters)
{
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<Rgba> acc(n, Rgba{0, 0, 0, 0});
    for (const TextFilter& f : filters) {
        std::vector<float> a(n, 0);
        int dx = 0, dy = 0;
        if (f.kind == TextFilter::Kind::DropShadow) {
            const float rad = f.angle * std::numbers::pi_v<float> / 180.0f;
            dx = static_cast<int>(std::lround(std::cos(rad) * f.distance));
            dy = static_cast<int>(std::lround(std::sin(rad) * f.distance));
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x - dx, sy = y - dy;
                if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                    a[static_cast<size_t>(y) * w + x] = coverage[static_cast<size_t>(sy) * w + sx] / 255.0f;
            }
        const int radius = static_cast<int>(std::lround(f.blur / 2.0f));
        if (radius > 0)
            for (int q = 0; q < std::max(1, f.quality); ++q)
                floatBoxBlur(a, w, h, radius);
        for (size_t i = 0; i < n; ++i)
            acc[i] = over(rgbOf(f.color, std::min(1.0, static_cast<double>(a[i]) * f.strength) * f.alpha), acc[i]);
    }
    for (size_t i = 0; i < n; ++i)
        acc[i] = over(rgbOf(textColor, coverage[i] / 255.0), acc[i]);
    return acc;
}

std::vector<uint8_t> labelCoverage(const std::string& text, float size, bool bold, int pad, int& w, int& h)
{
    const std::string fonts = std::string(WORDGAME_BINARY_DIR) + "/assets/fonts/";
    TtfFont font(fonts + "MergePro.ttf", fonts + "MergePro-Bold.ttf");
    const LineCoverage line = font.lineCoverage(text, size, bold, false, false, true);
    w = line.width + 2 * pad;
    h = line.height + 2 * pad;
    std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < line.height; ++y)
        std::copy_n(line.alpha.begin() + static_cast<ptrdiff_t>(y) * line.width, line.width,
                    cov.begin() + static_cast<ptrdiff_t>(y + pad) * w + pad);
    return cov;
}

struct Style {
    const char* name;
    std::vector<TextFilter> filters;
    float size = 28;
    bool bold = true;
};

} // namespace

TEST(TextFilter, IntegerComposeMatchesTheFloatSumsOverLabelStyles)
{
    const std::vector<Style> styles = {
        {"none", {}},
        {"the game's glow", {TextFilter::glow(0x2B200A, 1, 4, 6)}},
        {"the loading glow", {TextFilter::glow(0xFFFFFF, 1, 10, 10)}},
        {"a faint glow, two passes", {TextFilter::glow(0x3A1F04, 0.55f, 5, 1.5f, 2)}},
        {"a soft shadow", {TextFilter::dropShadow(2, 45, 0x000000, 0.6f, 4, 1)}},
        {"a hard shadow up left", {TextFilter::dropShadow(5, 200, 0x102030, 1, 0, 1)}},
        {"glow under shadow", {TextFilter::glow(0xFFD54F, 1, 3, 4), TextFilter::dropShadow(3, 90, 0x400000, 0.8f, 6, 2)}},
        {"three wide passes", {TextFilter::glow(0x80FF80, 0.9f, 20, 3, 3)}},
        {"small text", {TextFilter::glow(0x2B200A, 1, 4, 6)}, 11, false},
        {"big text", {TextFilter::glow(0x3A1F04, 1, 5, 8), TextFilter::dropShadow(4, 60, 0, 0.5f, 4, 1)}, 72},
    };
    for (const Style& style : styles) {
        SCOPED_TRACE(style.name);
        int pad = 0;
        for (const TextFilter& f : style.filters)
            pad = std::max(pad, f.reach());
        int w = 0, h = 0;
        const std::vector<uint8_t> cov = labelCoverage("Level 12: Fjord!", style.size, style.bold, pad, w, h);
        ASSERT_GT(w * h, 0);
        const uint32_t ink = 0xF4E9C8;
        const std::vector<uint32_t> got = TextFilter::compose(cov, w, h, ink, style.filters);
        const std::vector<Rgba> want = floatCompose(cov, w, h, ink, style.filters);
        ASSERT_EQ(got.size(), want.size());
        // The float sums rounded to bytes, as a float composition would store them: the same, or a
        // channel one step away where a sum lies within a hair of a rounding edge.
        int off = 0, worst = 0;
        uint32_t clear = 0;
        for (const TextFilter& f : style.filters)
            if (f.reach() == pad)
                clear = f.color & 0xFFFFFF; // the last of those reaching farthest
        auto byte = [](double v) { return static_cast<int>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
        for (size_t i = 0; i < got.size(); ++i) {
            const uint32_t p = got[i];
            const Rgba& r = want[i];
            int d = std::abs(static_cast<int>(p >> 24) - byte(r.a));
            // Where the alpha rounds to 0 the colour stays all but unseen: it is not compared.
            if ((p >> 24) != 0 && byte(r.a) != 0)
                for (int shift : {16, 8, 0})
                    d = std::max(d, std::abs(static_cast<int>((p >> shift) & 255) -
                                             byte(shift == 16 ? r.r : shift == 8 ? r.g : r.b)));
            worst = std::max(worst, d);
            off += d > 0;
            // A pixel the filters never reach is clear, in the colour of the filter reaching
            // farthest: a scaled picture mixes it into its edge.
            if (r.a == 0) {
                ASSERT_EQ(p, style.filters.empty() ? 0u : clear) << "at " << i % w << "," << i / w;
            }
        }
        EXPECT_LE(worst, 1);
        EXPECT_LE(off, static_cast<int>(got.size() / 100)) << off << " of " << got.size() << " pixels off by one";
        // The text alone is its coverage in its colour, exactly.
        if (style.filters.empty()) {
            EXPECT_EQ(off, 0);
        }
    }
}

// Edges of the sums: coverage at the picture's border pushed out by a shadow, a blur of nothing,
// a filter of no strength or no alpha, and a box far wider than the picture.
TEST(TextFilter, IntegerComposeMatchesTheFloatSumsAtTheEdges)
{
    const int w = 23, h = 17;
    std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            cov[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(255 - 30 * x - 9 * y);
    for (int x = 12; x < w; ++x)
        cov[static_cast<size_t>(h - 1) * w + x] = 255;
    const std::vector<std::pair<const char*, std::vector<TextFilter>>> cases = {
        {"a shadow off the top left", {TextFilter::dropShadow(4, 225, 0x203040, 1, 2, 1)}},
        {"a shadow past the picture", {TextFilter::dropShadow(40, 0, 0x203040, 1, 2, 1)}},
        {"a glow of no blur", {TextFilter::glow(0xFF8000, 1, 0, 2)}},
        {"a glow of no strength", {TextFilter::glow(0xFF8000, 1, 4, 0)}},
        {"a glow of no alpha", {TextFilter::glow(0xFF8000, 0, 4, 3)}},
        {"a box wider than the picture", {TextFilter::glow(0x00FF00, 1, 90, 2, 2)}},
    };
    for (const auto& [name, filters] : cases) {
        SCOPED_TRACE(name);
        const std::vector<uint32_t> got = TextFilter::compose(cov, w, h, 0xFFFFFF, filters);
        const std::vector<Rgba> want = floatCompose(cov, w, h, 0xFFFFFF, filters);
        for (size_t i = 0; i < got.size(); ++i) {
            const int a = static_cast<int>(std::clamp(want[i].a, 0.0, 1.0) * 255 + 0.5);
            ASSERT_LE(std::abs(static_cast<int>(got[i] >> 24) - a), 1) << "at " << i % w << "," << i / w;
            if (a > 1) {
                const int r = static_cast<int>(want[i].r * 255 + 0.5), b = static_cast<int>(want[i].b * 255 + 0.5);
                ASSERT_LE(std::abs(static_cast<int>((got[i] >> 16) & 255) - r), 1) << "at " << i % w << "," << i / w;
                ASSERT_LE(std::abs(static_cast<int>(got[i] & 255) - b), 1) << "at " << i % w << "," << i / w;
            }
        }
    }
}
