// The software rasteriser alone, on the frame a phone without a graphics card finds slowest: a
// panel opening over the map at 720x1560, every pixel drawn (the stage's 768-wide background
// shrunk to the screen, tiles, a full-screen dim, the panel's stretched back, its labels). Each
// set of row loops the processor has draws the same frame, so one run shows what the vector
// loops save over the plain ones (`plain`, `sse2`, `avx2`; a set the processor lacks is
// skipped). Beside it, one row of it mixed across the columns, and an upright picture's column
// set-up in fixed point and in double.
#include "platform/display/RasterKernels.h"
#include "platform/display/SoftRaster.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace platform;

namespace {

constexpr int W = 720, H = 1560;

struct Picture {
    int w, h;
    std::vector<uint32_t> px;
    PixelBuffer buffer() const { return {const_cast<uint32_t*>(px.data()), w, h}; }
};

// Smooth colour with fine detail, opaque or with soft edges; or text-like: clear with strokes.
Picture picture(int w, int h, int kind, std::mt19937& random)
{
    Picture p{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t rgb = ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | (random() & 0x3F);
            uint32_t a = 255;
            if (kind == 1) // rounded edges
                a = std::min({x, y, w - 1 - x, h - 1 - y}) < 3 ? 80 : 255;
            if (kind == 2) // strokes of text
                a = ((x / 3 + y / 7) % 5 == 0) ? 255 : ((x + y) % 11 == 0 ? 120 : 0);
            p.px[static_cast<size_t>(y) * w + x] = (a << 24) | rgb;
        }
    return p;
}

struct Frame {
    std::mt19937 random{40};
    Picture background = picture(768, 1664, 0, random), tile = picture(64, 64, 1, random);
    Picture panel = picture(48, 48, 1, random), label = picture(420, 56, 2, random);
    std::vector<uint32_t> screen = std::vector<uint32_t>(static_cast<size_t>(W) * H);

    // An upright picture over x0..x1, y0..y1, tinted by argb.
    static void draw(SoftRaster& r, const PixelBuffer& target, const Picture* p, float x0, float y0, float x1, float y1,
                     uint32_t argb)
    {
        const uint8_t a = argb >> 24, cr = (argb >> 16) & 255, cg = (argb >> 8) & 255, cb = argb & 255;
        const Vertex v[4] = {{x0, y0, cr, cg, cb, a, 0, 0}, {x1, y0, cr, cg, cb, a, 1, 0},
                             {x0, y1, cr, cg, cb, a, 0, 1}, {x1, y1, cr, cg, cb, a, 1, 1}};
        const int idx[6] = {0, 1, 2, 1, 3, 2};
        const PixelBuffer tex = p ? p->buffer() : PixelBuffer{};
        r.triangles(target, {0, 0, W, H}, v, idx, 6, p ? &tex : nullptr, true, BlendMode::Normal);
    }

    void drawWhole(SoftRaster& r)
    {
        const PixelBuffer target{screen.data(), W, H};
        const float s = W / 768.0f;
        draw(r, target, &background, 0, 0, 768 * s, 1664 * s, 0xFFFFFFFFu);
        for (int i = 0; i < 40; ++i) {
            const float x = (40 + (i % 8) * 86) * s, y = (300 + (i / 8) * 86) * s;
            draw(r, target, &tile, x, y, x + 64 * s, y + 64 * s, 0xFFFFFFFFu);
        }
        draw(r, target, nullptr, 0, 0, W, H, 0x99000000u); // the dim
        draw(r, target, &panel, 40 * s, 260 * s, 728 * s, 1300 * s, 0xF0FFFFFFu);
        for (int i = 0; i < 8; ++i) {
            const float y = (320 + i * 110) * s;
            draw(r, target, &label, 120 * s, y, 540 * s, y + 56 * s, i % 2 ? 0xFFFFE0A0u : 0xFFFFFFFFu);
        }
    }
};

// The benchmark labelled with the set; false (and skipped) when the processor lacks it.
bool pick(benchmark::State& state, RasterKernels set)
{
    state.SetLabel(set == RasterKernels::Avx2 ? "avx2" : set == RasterKernels::Sse2 ? "sse2" : "plain");
    if (hasRasterKernels(set))
        return true;
    state.SkipWithError("not on this processor");
    return false;
}

void BM_PanelOverMapFrame(benchmark::State& state)
{
    const auto set = static_cast<RasterKernels>(state.range(0));
    if (!pick(state, set))
        return;
    Frame frame;
    SoftRaster raster;
    raster.useKernels(set);
    for (auto _ : state) {
        frame.drawWhole(raster);
        benchmark::DoNotOptimize(frame.screen.data());
    }
    state.counters["megapixels_per_s"] =
        benchmark::Counter(static_cast<double>(W) * H / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PanelOverMapFrame)
    ->Arg(static_cast<int>(RasterKernels::Scalar))
    ->Arg(static_cast<int>(RasterKernels::Sse2))
    ->Arg(static_cast<int>(RasterKernels::Avx2))
    ->Unit(benchmark::kMillisecond);

// One texture row of the background mixed across the screen's columns, in the cache.
void BM_BackgroundRowAcross(benchmark::State& state)
{
    const auto set = static_cast<RasterKernels>(state.range(0));
    if (!pick(state, set))
        return;
    std::mt19937 random(41);
    const Picture row = picture(768, 1, 0, random);
    std::vector<int> col(W);
    std::vector<uint32_t> weight(W), out(W);
    SoftRaster::columns(col.data(), weight.data(), 0, W, 0, 768.0 / W, true, 0, 767, 768);
    std::vector<int> plan(acrossPlanInts(W));
    planAcross(plan.data(), col.data(), W, 768);
    const RowKernels& k = rowKernels(set);
    for (auto _ : state) {
        k.mixAcross(out.data(), row.px.data(), 768, col.data(), weight.data(), W, plan.data());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["pixels_per_s"] = benchmark::Counter(W, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BackgroundRowAcross)
    ->Arg(static_cast<int>(RasterKernels::Scalar))
    ->Arg(static_cast<int>(RasterKernels::Sse2))
    ->Arg(static_cast<int>(RasterKernels::Avx2));

// The columns of the background above (768 texels over 720 pixels), smoothed.
void BM_BackgroundColumns(benchmark::State& state)
{
    const auto math = static_cast<SoftRaster::ColumnMath>(state.range(0));
    state.SetLabel(math == SoftRaster::ColumnMath::Fixed ? "fixed" : "double");
    std::vector<int> col(W);
    std::vector<uint32_t> weight(W);
    const double du = 768.0 / W;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SoftRaster::columns(col.data(), weight.data(), 0, W, 0, du, true, 0, 767, 768, math));
        benchmark::DoNotOptimize(weight.data());
    }
}
BENCHMARK(BM_BackgroundColumns)
    ->Arg(static_cast<int>(SoftRaster::ColumnMath::Double))
    ->Arg(static_cast<int>(SoftRaster::ColumnMath::Fixed));

} // namespace

BENCHMARK_MAIN();
