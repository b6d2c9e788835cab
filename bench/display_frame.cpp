// One frame of a full game screen: a 9 x 9 board of tiles with letters and points, bars, a
// panel with text, a few pulsing tiles and a frame clip. (a) our own work per frame - clock,
// tweens, tree walk, transforms and the draw list - on the null backend; (b) the whole frame
// with the software renderer offscreen, which redraws what changed; (c) the same frame drawn
// whole, as when everything moves, also with each set of the rasteriser's row loops (plain,
// SSE2, AVX2); (d) a screen drawn whole over a background of all of it, opaque or not, which
// shows what the clear that an opaque one makes needless costs. Steady-state frames must not
// allocate.
#include "platform/anim/Juggler.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/NullRenderer.h"
#include "platform/display/Quad.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/SoftRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/ThreeSliceImage.h"
#include "platform/display/TtfFont.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "support/AllocationCounter.h"

using bench::gAllocations;

using namespace platform;

namespace {

constexpr double kFrame = 1.0 / 30.0;
const std::string kFontDir = "/usr/share/fonts/truetype/dejavu/";

// One atlas holds the tile, the letters, the digits of a bitmap font and the bar, as the game's
// atlas would, so the board draws in few calls.
struct Art {
    spTextureAtlas atlas;
    std::shared_ptr<BitmapFont> digits;
};

Art makeArt()
{
    const int W = 512, H = 512;
    std::vector<uint32_t> px(static_cast<size_t>(W) * H, 0);
    auto box = [&](int x0, int y0, int w, int h, uint32_t c) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                px[static_cast<size_t>(y) * W + x] = c;
    };
    box(0, 0, 64, 64, 0xFFF4E3C1);
    box(64, 0, 60, 24, 0xFF8BC34A);
    box(128, 0, 48, 48, 0xFF3D7EAA);
    std::string xml = "<TextureAtlas imagePath=\"bench.png\">"
                      "<SubTexture name=\"tile\" x=\"0\" y=\"0\" width=\"64\" height=\"64\"/>"
                      "<SubTexture name=\"bar\" x=\"64\" y=\"0\" width=\"60\" height=\"24\"/>"
                      "<SubTexture name=\"panel\" x=\"128\" y=\"0\" width=\"48\" height=\"48\"/>";
    std::string fnt = "<font><info face=\"d\" size=\"16\"/><common lineHeight=\"18\" base=\"14\"/><chars>";
    TtfFont face(kFontDir + "DejaVuSans-Bold.ttf");
    for (int i = 0; i < 26; ++i) {
        int x0 = (i % 8) * 48, y0 = 64 + (i / 8) * 48;
        std::vector<uint8_t> cov(48 * 48, 0);
        face.rasterizeLine(std::string(1, static_cast<char>('A' + i)), 36, true, false, false, true, 10, 2, cov, 48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                px[static_cast<size_t>(y0 + y) * W + x0 + x] = (static_cast<uint32_t>(cov[y * 48 + x]) << 24) | 0x4A2C0A;
        xml += "<SubTexture name=\"alphabet/char" + std::string(1, static_cast<char>('A' + i)) + "\" x=\"" +
               std::to_string(x0) + "\" y=\"" + std::to_string(y0) + "\" width=\"48\" height=\"48\"/>";
    }
    for (int d = 0; d < 10; ++d) {
        int x0 = d * 16, y0 = 320;
        std::vector<uint8_t> cov(16 * 18, 0);
        face.rasterizeLine(std::to_string(d), 14, true, false, false, true, 2, 0, cov, 16, 18);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 16; ++x)
                px[static_cast<size_t>(y0 + y) * W + x0 + x] = (static_cast<uint32_t>(cov[y * 16 + x]) << 24) | 0xFFFFFF;
        fnt += "<char id=\"" + std::to_string('0' + d) + "\" x=\"" + std::to_string(x0) + "\" y=\"320\" width=\"16\" "
               "height=\"18\" xoffset=\"0\" yoffset=\"0\" xadvance=\"10\"/>";
    }
    fnt += "</chars></font>";
    xml += "</TextureAtlas>";
    Art art;
    art.atlas = std::make_shared<TextureAtlas>(Texture::fromPixels(W, H, std::move(px)), xml);
    art.digits = std::make_shared<BitmapFont>(art.atlas->texture(), fnt);
    return art;
}

struct Screen {
    Art art;
    spStage stage = std::make_shared<Stage>(768, 1365, 0x2B5876);
    Juggler juggler;
    spThreeSliceImage timeBar;
    double t = 0;

    Screen()
    {
        art = makeArt();
        FontRegistry::registerBitmapFont("digits", art.digits);
        FontRegistry::registerTtf("bench-sans", kFontDir + "DejaVuSans.ttf", kFontDir + "DejaVuSans-Bold.ttf");
        auto board = std::make_shared<Sprite>();
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) {
                auto tile = std::make_shared<Sprite>();
                auto skin = std::make_shared<Sprite>();
                skin->addChild(std::make_shared<Image>(art.atlas->getTexture("tile")));
                auto letter = std::make_shared<Image>(art.atlas->getTexture(std::string("alphabet/char") + char('A' + (r * 9 + c) % 26)));
                letter->setPosition(8, 6);
                skin->addChild(letter);
                auto pts = std::make_shared<TextField>(20, 18, std::to_string((r + c) % 9 + 1), "digits", 16, 0x7A5A30);
                pts->setPosition(42, 44);
                skin->addChild(pts);
                skin->setPivot(32, 32);
                skin->setPosition(32, 32);
                tile->addChild(skin);
                tile->setPosition(40 + c * 76.0f, 300 + r * 76.0f);
                board->addChild(tile);
                if ((r * 9 + c) % 7 == 0) {
                    auto tw = juggler.tween(skin, 0.6);
                    tw->to(property<&Sprite::scaleX, &Sprite::setScaleX>(*skin), 1.15)
                        .to(property<&Sprite::scaleY, &Sprite::setScaleY>(*skin), 1.15)
                        .to(property<&Sprite::rotation, &Sprite::setRotation>(*skin), 0.1)
                        .setRepeatCount(0)
                        .setYoyo(true);
                }
            }
        stage->addChild(board);
        auto panel = std::make_shared<Sprite>();
        auto back = std::make_shared<Scale9Image>(art.atlas->getTexture("panel"), Rectangle(16, 16, 16, 16));
        back->setWidth(600);
        back->setHeight(200);
        panel->addChild(back);
        auto title = std::make_shared<TextField>(580, 60, "Level 12", "bench-sans", 40, 0xFFFFFF, true);
        title->setFilters({TextFilter::dropShadow(2, 45, 0, 0.6f, 4, 1)});
        panel->addChild(title);
        auto body = std::make_shared<TextField>(560, 100, "Spell three words of five letters before the moves run out.",
                                                "bench-sans", 24, 0xE0E8FF);
        body->setPosition(20, 80);
        panel->addChild(body);
        panel->setPosition(84, 60);
        stage->addChild(panel);
        for (int i = 0; i < 3; ++i) {
            auto bar = std::make_shared<ThreeSliceImage>(art.atlas->getTexture("bar"), 12, 48);
            bar->setWidth(300);
            bar->setPosition(40, 1040 + i * 40.0f);
            stage->addChild(bar);
            if (i == 0)
                timeBar = bar;
            auto label = std::make_shared<TextField>(80, 24, std::to_string(1000 * (i + 1)), "digits", 16, 0xFFFFFF);
            label->setPosition(360, 1040 + i * 40.0f);
            stage->addChild(label);
        }
        auto clip = std::make_shared<MovieClip>(art.atlas->getTextures("alphabet/char"), 18);
        clip->setPosition(600, 1100);
        stage->addChild(clip);
        auto dim = std::make_shared<Quad>(768, 200, 0x000000);
        dim->setAlpha(0.2f);
        dim->setPosition(0, 1165);
        stage->addChild(dim);
    }

    // Our side of a frame, up to the draw list.
    const DrawList& advance(Renderer& r)
    {
        t += kFrame;
        juggler.advanceTime(kFrame);
        timeBar->setWidth(200 + 100 * static_cast<float>(std::sin(t)));
        stage->advanceTime(kFrame);
        int w, h;
        r.outputSize(w, h);
        return stage->buildDrawList(stage->viewMatrix(r), w, h);
    }
};

void report(benchmark::State& state, long long allocs, const DrawList& list, int calls)
{
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = calls;
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
}

void BM_FrameOwnCostNullBackend(benchmark::State& state)
{
    auto renderer = std::make_shared<NullRenderer>(540, 960);
    Renderer::setCurrent(renderer);
    {
        Screen screen;
        for (int i = 0; i < 10; ++i)
            renderer->execute(screen.advance(*renderer), nullptr, 0);
        long long before = gAllocations.load();
        for (auto _ : state) {
            const DrawList& list = screen.advance(*renderer);
            renderer->execute(list, nullptr, 0);
            benchmark::DoNotOptimize(list.vertices.data());
        }
        long long allocs = gAllocations.load() - before;
        report(state, allocs, screen.stage->drawList(), renderer->drawCalls());
        if (allocs != 0)
            state.SkipWithError("steady-state frames allocated");
        FontRegistry::clear();
    }
    Renderer::setCurrent(nullptr);
}
BENCHMARK(BM_FrameOwnCostNullBackend)->Unit(benchmark::kMicrosecond);

// redrawWhole: every frame drawn whole, as if all of it changed; else only what changed. The
// rasteriser runs the given set of row loops (the fastest the processor has, by default).
void softwareFrames(benchmark::State& state, bool redrawWhole, RasterKernels set = bestRasterKernels())
{
    if (!hasRasterKernels(set)) {
        state.SkipWithError("not on this processor");
        return;
    }
    auto renderer = std::make_shared<SoftRenderer>(540, 960);
    renderer->useKernels(set);
    Renderer::setCurrent(renderer);
    {
        Screen screen;
        // Two cycles of the pulses: the buffers of every part the frames redraw have grown.
        for (int i = 0; i < 80; ++i) {
            screen.stage->draw(*renderer);
            renderer->present();
            screen.advance(*renderer);
        }
        long long before = gAllocations.load(), pixels = 0;
        for (auto _ : state) {
            const DrawList& list = screen.advance(*renderer);
            if (redrawWhole)
                renderer->invalidate();
            renderer->execute(list, nullptr, 0xFF000000u | screen.stage->color());
            renderer->present();
            pixels += renderer->lastScreenPixels();
        }
        long long allocs = gAllocations.load() - before;
        report(state, allocs, screen.stage->drawList(), renderer->drawCalls());
        state.counters["redrawn_share"] =
            benchmark::Counter(static_cast<double>(pixels) / (540.0 * 960.0), benchmark::Counter::kAvgIterations);
        if (allocs != 0)
            state.SkipWithError("steady-state frames allocated");
        FontRegistry::clear();
    }
    Renderer::setCurrent(nullptr);
}

void BM_FrameWholeSoftwareRenderer(benchmark::State& state) { softwareFrames(state, false); }
BENCHMARK(BM_FrameWholeSoftwareRenderer)->Unit(benchmark::kMicrosecond);

void BM_FrameDrawnWholeSoftwareRenderer(benchmark::State& state) { softwareFrames(state, true); }
BENCHMARK(BM_FrameDrawnWholeSoftwareRenderer)->Unit(benchmark::kMicrosecond);

// The same, with each set of row loops in turn: what the vector loops save, in one run.
void BM_FrameDrawnWholeByRowLoops(benchmark::State& state)
{
    const auto set = static_cast<RasterKernels>(state.range(0));
    state.SetLabel(set == RasterKernels::Avx2 ? "avx2" : set == RasterKernels::Sse2 ? "sse2" : "plain");
    softwareFrames(state, true, set);
}
BENCHMARK(BM_FrameDrawnWholeByRowLoops)
    ->Arg(static_cast<int>(RasterKernels::Scalar))
    ->Arg(static_cast<int>(RasterKernels::Sse2))
    ->Arg(static_cast<int>(RasterKernels::Avx2))
    ->Unit(benchmark::kMicrosecond);

// A 720x1560 screen drawn whole over a background picture of all of it, with 40 tiles on top:
// under an opaque one the screen is not cleared first; one clear texel in it (`translucent`) puts
// the clear back. The difference is what the clear costs a frame.
void BM_FrameOverABackgroundOfTheWholeScreen(benchmark::State& state)
{
    const bool opaque = state.range(0) != 0;
    state.SetLabel(opaque ? "opaque" : "translucent");
    constexpr int W = 720, H = 1560;
    auto renderer = std::make_shared<SoftRenderer>(W, H);
    Renderer::setCurrent(renderer);
    {
        auto stage = std::make_shared<Stage>(W, H, 0x2B5876);
        std::vector<uint32_t> px(768 * 1664);
        for (int y = 0; y < 1664; ++y)
            for (int x = 0; x < 768; ++x)
                px[static_cast<size_t>(y) * 768 + x] = 0xFF000000u | static_cast<uint32_t>((x / 3) << 16 | (y / 7) << 8 | 0x60);
        if (!opaque)
            px[768 * 800 + 400] = 0xFE000000u;
        auto background = std::make_shared<Image>(Texture::fromPixels(768, 1664, std::move(px)));
        background->setScale(static_cast<float>(W) / 768);
        stage->addChild(background);
        auto tile = Texture::fromPixels(64, 64, std::vector<uint32_t>(64 * 64, 0xC0F4E3C1u));
        for (int i = 0; i < 40; ++i) {
            auto t = std::make_shared<Image>(tile);
            t->setPosition(40.0f + (i % 8) * 80, 300.0f + (i / 8) * 80);
            stage->addChild(t);
        }
        long long cleared = 0;
        for (auto _ : state) {
            renderer->invalidate();
            stage->draw(*renderer);
            cleared += renderer->lastClearedPixels();
        }
        state.counters["cleared_share"] =
            benchmark::Counter(static_cast<double>(cleared) / (static_cast<double>(W) * H), benchmark::Counter::kAvgIterations);
    }
    Renderer::setCurrent(nullptr);
}
BENCHMARK(BM_FrameOverABackgroundOfTheWholeScreen)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
