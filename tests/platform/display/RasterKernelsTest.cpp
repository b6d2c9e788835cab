// The rasteriser's row loops in vector instructions give the plain loops' bits, on the runs a
// frame has: row ends, one-texel rows, tints, clear and opaque texels, odd lengths and starts
// off any alignment; and an upright picture's columns stepped in fixed point are the ones
// worked out in double.
#include "platform/display/RasterKernels.h"
#include "platform/display/SoftRaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The sets this processor has besides the plain one (none on a machine without vector code).
std::vector<RasterKernels> vectorSets()
{
    std::vector<RasterKernels> out;
    for (RasterKernels k : {RasterKernels::Sse2, RasterKernels::Avx2})
        if (hasRasterKernels(k))
            out.push_back(k);
    return out;
}

std::string nameOf(RasterKernels k) { return k == RasterKernels::Avx2 ? "avx2" : k == RasterKernels::Sse2 ? "sse2" : "plain"; }

// Pixels whose alphas follow a pattern: every one clear, every one opaque, or each drawn from
// clear, opaque, nearly either and anything between (so a run of four or eight mixes kinds).
enum class Alphas { Clear, Opaque, Mixed };

std::vector<uint32_t> pixels(int n, Alphas alphas, std::mt19937& random)
{
    const uint32_t edges[] = {0, 1, 127, 128, 254, 255};
    std::vector<uint32_t> out(n);
    for (uint32_t& p : out) {
        uint32_t a = alphas == Alphas::Clear ? 0 : alphas == Alphas::Opaque ? 255 : (random() % 3 ? edges[random() % 6] : random() % 256);
        p = (a << 24) | (random() & 0xFFFFFFu);
    }
    return out;
}

const int kLengths[] = {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 33, 64, 101};
const int kStarts[] = {0, 1, 2, 3, 5}; // pixels past a 32-byte boundary

} // namespace

// Blending a run over a destination, untinted and tinted, and one colour over a run: the same
// pixels as the plain loop.
TEST(RasterKernels, BlendingARunMatchesThePlainLoop)
{
    const uint32_t tints[] = {0xFFFFFFFFu, 0x80FFFFFFu, 0x00FFFFFFu, 0xFF804020u, 0x40FF00C0u, 0xFF000000u, 0x01010101u};
    const RowKernels& plain = rowKernels(RasterKernels::Scalar);
    std::mt19937 random(40);
    for (RasterKernels set : vectorSets()) {
        const RowKernels& k = rowKernels(set);
        for (Alphas alphas : {Alphas::Clear, Alphas::Opaque, Alphas::Mixed})
            for (int n : kLengths)
                for (int start : kStarts) {
                    const std::vector<uint32_t> src = pixels(n + start, alphas, random);
                    const std::vector<uint32_t> under = pixels(n + start + 1, Alphas::Mixed, random);
                    const std::string what = nameOf(set) + " alphas " + std::to_string(static_cast<int>(alphas)) + " n " +
                                             std::to_string(n) + " start " + std::to_string(start);
                    std::vector<uint32_t> want = under, got = under;
                    plain.blend(want.data() + start, src.data() + start, n);
                    k.blend(got.data() + start, src.data() + start, n);
                    ASSERT_EQ(got, want) << what;
                    for (uint32_t colour : {src.empty() ? 0x80406080u : src.back(), 0x80FFFFFFu, 0x01000000u, 0xFE102030u}) {
                        want = under, got = under;
                        plain.blendColour(want.data() + start, n, colour);
                        k.blendColour(got.data() + start, n, colour);
                        ASSERT_EQ(got, want) << what << " colour " << std::hex << colour;
                    }
                    for (uint32_t tint : tints) {
                        want = under, got = under;
                        plain.blendTinted(want.data() + start, src.data() + start, n, tint);
                        k.blendTinted(got.data() + start, src.data() + start, n, tint);
                        ASSERT_EQ(got, want) << what << " tint " << std::hex << tint;
                    }
                }
    }
}

// Two runs mixed by every kind of weight, none to all of the second.
TEST(RasterKernels, MixingTwoRunsMatchesThePlainLoop)
{
    const uint32_t weights[] = {0, 1, 2, 127, 128, 129, 255, 256};
    const RowKernels& plain = rowKernels(RasterKernels::Scalar);
    std::mt19937 random(41);
    for (RasterKernels set : vectorSets())
        for (int n : kLengths)
            for (int start : kStarts) {
                const std::vector<uint32_t> a = pixels(n + start, Alphas::Mixed, random);
                const std::vector<uint32_t> b = pixels(n + start, Alphas::Mixed, random);
                for (uint32_t f : weights) {
                    std::vector<uint32_t> want(n + start + 1, 0xDEADBEEFu), got = want;
                    plain.lerpRun(want.data() + start, a.data() + start, b.data() + start, n, f);
                    rowKernels(set).lerpRun(got.data() + start, a.data() + start, b.data() + start, n, f);
                    ASSERT_EQ(got, want) << nameOf(set) << " n " << n << " start " << start << " f " << f;
                }
            }
}

// A texture row mixed across a picture's columns, as the rasteriser lays them out: scaled up
// (pairs repeat), one to one, down a little (as a 768-wide stage on a 720-wide screen) and far
// down (pairs far apart), mirrored, held at the row's last texel (weight 256 of it), and rows
// of two or a few texels, where a run of eight cannot be read in one piece; with the columns
// planned once and worked out as they come.
TEST(RasterKernels, MixingARowAcrossColumnsMatchesThePlainLoop)
{
    struct Case {
        const char* name;
        int width; // texels in the row
        double perPixel, from; // texels a pixel, the first pixel's position
    };
    const Case cases[] = {
        {"up 3x", 40, 1 / 3.0, 0.2},
        {"up a little", 64, 0.9, 0},
        {"one to one, half a texel off", 70, 1, 0.5},
        {"down 768 to 720", 800, 768 / 720.0, 0.3},
        {"down 1.7x", 300, 1.7, 0.1},
        {"down 2.3x", 300, 2.3, 0.4}, // four pixels over seven texels and more
        {"down 4x", 600, 4, 0},
        {"mirrored", 90, -0.95, 89},
        {"two texels", 2, 0.03, 0},
        {"three texels", 3, 0.07, 0.1},
        {"nine texels", 9, 0.25, 0},
    };
    const RowKernels& plain = rowKernels(RasterKernels::Scalar);
    std::mt19937 random(42);
    for (const Case& c : cases) {
        const std::vector<uint32_t> row = pixels(c.width, Alphas::Mixed, random);
        const int n = 37; // odd: every set's tail runs
        std::vector<int> col(n);
        std::vector<uint32_t> weight(n);
        SoftRaster::columns(col.data(), weight.data(), 0, n, c.from - 0.5 * c.perPixel, c.perPixel, true, 0, c.width - 1,
                            c.width);
        bool heldAtEnd = false;
        for (int i = 0; i < n; ++i) {
            ASSERT_LT(col[i] + 1, c.width) << c.name << ": a pair past the row";
            heldAtEnd = heldAtEnd || weight[i] == 256;
        }
        if (c.perPixel > 0 && c.from + n * c.perPixel > c.width) {
            EXPECT_TRUE(heldAtEnd) << c.name << " reaches the last texel";
        }
        for (RasterKernels set : vectorSets()) {
            for (int start : {0, 1, 3}) {
                std::vector<uint32_t> want(n + 1, 0xDEADBEEFu), got = want, planned = want;
                plain.mixAcross(want.data(), row.data(), c.width, col.data() + start, weight.data() + start, n - start,
                                nullptr);
                rowKernels(set).mixAcross(got.data(), row.data(), c.width, col.data() + start, weight.data() + start,
                                          n - start, nullptr);
                ASSERT_EQ(got, want) << nameOf(set) << " " << c.name << " from column " << start;
                std::vector<int> plan(acrossPlanInts(n - start));
                planAcross(plan.data(), col.data() + start, n - start, c.width);
                rowKernels(set).mixAcross(planned.data(), row.data(), c.width, col.data() + start, weight.data() + start,
                                          n - start, plan.data());
                ASSERT_EQ(planned, want) << nameOf(set) << " " << c.name << " from column " << start << ", planned";
            }
        }
    }
}

// Whole pictures drawn with each set: upright ones scaled up and down, tinted, half clear,
// mirrored, from a texture one texel wide and one row high, starting on odd pixels and clipped
// to odd widths, a turned one (drawn by triangles) and boxes of a colour: the same pixels as
// the plain loops.
TEST(RasterKernels, PicturesDrawnWithEachSetAreTheSame)
{
    std::mt19937 random(43);
    struct Texture {
        int w, h;
        std::vector<uint32_t> px;
    };
    std::vector<Texture> textures;
    for (auto [w, h] : {std::pair{37, 23}, {1, 9}, {9, 1}, {1, 1}, {120, 80}}) {
        textures.push_back({w, h, pixels(w * h, Alphas::Mixed, random)});
    }
    struct Draw {
        int texture;
        float x0, y0, x1, y1, u0, u1;
        uint32_t colour; // of all four corners
        bool smooth;
        BlendMode blend;
        float turn = 0;
    };
    const Draw draws[] = {
        {0, 3.3f, 2.7f, 90.6f, 71.2f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Normal},    // scaled up
        {4, 1.5f, 0.5f, 113.0f, 75.5f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Normal},   // down, 768 to 720
        {4, 7.0f, 5.0f, 57.0f, 39.0f, 0.1f, 0.9f, 0xC0FF8040u, true, BlendMode::Normal}, // tinted, far down
        {0, 100.2f, 3.0f, 20.7f, 60.0f, 0, 1, 0x80FFFFFFu, true, BlendMode::Normal},  // mirrored, faded
        {1, 11.0f, 9.0f, 50.0f, 70.0f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Normal},   // one texel wide
        {2, 11.0f, 9.0f, 50.0f, 70.0f, 0, 1, 0xFF20C0FFu, true, BlendMode::Normal},   // one row high, tinted
        {3, 0.0f, 0.0f, 127.0f, 95.0f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Normal},   // one texel
        {0, 5.0f, 5.0f, 42.0f, 28.0f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Normal},    // one to one
        {0, 13.4f, 40.1f, 99.9f, 93.3f, 0, 1, 0xFFFFFFFFu, false, BlendMode::Normal}, // nearest
        {4, 2.0f, 2.0f, 126.0f, 94.0f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Add},
        {0, 30.0f, 20.0f, 80.0f, 60.0f, 0, 1, 0xFFFFFFFFu, true, BlendMode::Normal, 0.4f}, // turned
        {-1, 0.5f, 0.5f, 127.5f, 95.5f, 0, 1, 0x99102030u, true, BlendMode::Normal},        // a dim, no texture
        {-1, 20.2f, 10.7f, 61.3f, 33.3f, 0, 1, 0x40FFFFFFu, true, BlendMode::Normal},       // a faint box
    };
    const ClipBox clips[] = {{0, 0, 128, 96}, {3, 1, 77, 95}, {1, 7, 1, 80}, {5, 5, 9, 9}};
    auto background = [] {
        std::mt19937 fixed(44);
        return pixels(128 * 96, Alphas::Mixed, fixed);
    };
    auto drawAll = [&](RasterKernels set, const ClipBox& clip) {
        std::vector<uint32_t> screen = background();
        SoftRaster raster;
        raster.useKernels(set);
        for (const Draw& d : draws) {
            const Texture& t = textures[std::max(0, d.texture)];
            PixelBuffer source{const_cast<uint32_t*>(t.px.data()), t.w, t.h};
            const uint8_t r = (d.colour >> 16) & 255, g = (d.colour >> 8) & 255, b = d.colour & 255, a = d.colour >> 24;
            Vertex v[4] = {{d.x0, d.y0, r, g, b, a, d.u0, 0}, {d.x1, d.y0, r, g, b, a, d.u1, 0},
                           {d.x0, d.y1, r, g, b, a, d.u0, 1}, {d.x1, d.y1, r, g, b, a, d.u1, 1}};
            const float cx = (d.x0 + d.x1) / 2, cy = (d.y0 + d.y1) / 2;
            for (Vertex& p : v) {
                const float dx = p.x - cx, dy = p.y - cy;
                p.x = cx + dx * std::cos(d.turn) - dy * std::sin(d.turn);
                p.y = cy + dx * std::sin(d.turn) + dy * std::cos(d.turn);
            }
            const int idx[6] = {0, 1, 2, 1, 3, 2};
            raster.triangles({screen.data(), 128, 96}, clip, v, idx, 6, d.texture < 0 ? nullptr : &source, d.smooth, d.blend);
        }
        return screen;
    };
    for (const ClipBox& clip : clips) {
        const std::vector<uint32_t> plain = drawAll(RasterKernels::Scalar, clip);
        ASSERT_NE(plain, background());
        for (RasterKernels set : vectorSets())
            EXPECT_EQ(drawAll(set, clip), plain) << nameOf(set) << " through clip " << clip.x << "," << clip.y << " "
                                                 << clip.w << "x" << clip.h;
    }
}

// The columns stepped in fixed point against the same columns worked out in double, on the
// scales and offsets pictures are drawn at: screen-to-stage ratios, positions on exact
// quarter, half and whole texels (where a step lands on a rounding boundary), far from the
// origin, mirrored, shrunk to a few pixels, clamped to a region of an atlas.
TEST(RasterKernels, FixedPointColumnsAreTheOnesWorkedOutInDouble)
{
    const double ratios[] = {1, 0.5, 2, 768.0 / 720, 720.0 / 768, 1365.0 / 1560, 1560.0 / 1365, 1024.0 / 768, 1.0 / 3, 0.1, 7.31,
                             -1, -768.0 / 720, 4096.0 / 3};
    const double offsets[] = {0, 0.25, 0.5, 0.75, 1.0 / 512, 127.5 / 256, 1e-9, -0.5, 333.125, -2048.5};
    const int starts[] = {0, 1, 37, 719, 1559, -40, 4000};
    long long compared = 0;
    for (bool smoothing : {true, false})
        for (double du : ratios)
            for (double off : offsets)
                for (int cx0 : starts) {
                    const int n = 300, tw = 2048, lo = 3, hi = 2000;
                    const double uAt = off - cx0 * du;
                    std::vector<int> colF(n), colD(n);
                    std::vector<uint32_t> wF(n), wD(n);
                    const bool directF = SoftRaster::columns(colF.data(), wF.data(), cx0, n, uAt, du, smoothing, lo, hi, tw);
                    const bool directD = SoftRaster::columns(colD.data(), wD.data(), cx0, n, uAt, du, smoothing, lo, hi, tw,
                                                             SoftRaster::ColumnMath::Double);
                    const std::string what = "du " + std::to_string(du) + " offset " + std::to_string(off) + " from " +
                                             std::to_string(cx0) + (smoothing ? " smooth" : " nearest");
                    ASSERT_EQ(directF, directD) << what;
                    ASSERT_EQ(colF, colD) << what;
                    ASSERT_EQ(wF, wD) << what;
                    compared += n;
                }
    // Random scales and offsets on 1/4096 texel: many steps land on or next to a boundary.
    std::mt19937 random(45);
    for (int k = 0; k < 3000; ++k) {
        const int n = 1 + static_cast<int>(random() % 900), cx0 = static_cast<int>(random() % 2000) - 200;
        const double du = (static_cast<int>(random() % 20000) - 10000) / 4096.0 + (k % 3 ? 0 : 1e-7);
        const double uAt = static_cast<int>(random() % 4000000) / 4096.0 - 400 - cx0 * du;
        std::vector<int> colF(n), colD(n);
        std::vector<uint32_t> wF(n), wD(n);
        const bool smoothing = k % 2;
        SoftRaster::columns(colF.data(), wF.data(), cx0, n, uAt, du, smoothing, 0, 1023, 1024);
        SoftRaster::columns(colD.data(), wD.data(), cx0, n, uAt, du, smoothing, 0, 1023, 1024, SoftRaster::ColumnMath::Double);
        ASSERT_EQ(colF, colD) << "du " << du << " uAt " << uAt << " from " << cx0;
        ASSERT_EQ(wF, wD) << "du " << du << " uAt " << uAt << " from " << cx0;
        compared += n;
    }
    EXPECT_GT(compared, 1000000);
}
