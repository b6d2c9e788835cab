// The map screen dragged sideways with all its level buttons, through the app's own start-up
// wiring: (a) our own work per frame (clock, tweens, the map's section pass, tree walk and draw
// list) on the null backend; (b) the whole frame with the software renderer offscreen (a drag
// moves everything, so each frame is redrawn whole), for the ratio (a) / (b), which should stay
// under 1/20; steady frames must not allocate. (c) a sweep from the first section to the last
// must load each section texture once.
#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/NullRenderer.h"
#include "platform/display/SoftRenderer.h"
#include "platform/display/Stage.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>

#include "support/AllocationCounter.h"
#include "support/BenchApp.h"

using bench::gAllocations;

namespace {

constexpr double kFrame = 1.0 / 30.0;
constexpr int kW = 768, kH = 1365;

// The app with the packaged game data and a player half-way through the levels, on the map.
struct MapApp {
    bench::BenchApp bench{kW, kH, std::string(WORDGAME_BINARY_DIR) + "/assets",
                          [] { return std::make_unique<core::StorageManager>(); }};
    platform::spStage& stage = bench.stage;
    game::spGameApp& app = bench.app;
    platform::Juggler& juggler = bench.juggler;
    float direction = -1;
    int frame = 0;

    MapApp()
    {
        std::ifstream in(game::Context::assetsManager()->settings().root + "/mobileData.bin", std::ios::binary);
        const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
        game::Context::loadController()->applyGameData(game::LoadController::decodeGameData(bytes));
        app->createScreens();
        auto* assets = game::Context::assetsManager();
        assets->enqueueAtlases(game::Context::setupMap()->commonAtlases());
        bool done = false;
        assets->loadQueue([&done](double p) { done = done || p >= 1; });
        for (int i = 0; i < 100 && !done; ++i)
            step();
        game::Context::setupMap()->onCommonAtlasLoaded();
        platform::Value stars = platform::Value::array();
        for (int i = 0; i < 60; ++i)
            stars.push(1 + i % 3);
        platform::Value areas = platform::Value::array();
        for (int a = 1; a <= 6; ++a)
            areas.push(a);
        platform::Value record = platform::Value::object();
        record.set("levelStars", stars);
        record.set("areas", areas);
        game::Context::userModel()->loadUserData(record);
        game::Context::livesModel()->loadLives(platform::Value());
        platform::Value data = platform::Value::object();
        data.set("screenName", game::GameApp::MAP_SCREEN);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        app->dispatchEvent(e);
        for (int i = 0; i < 300 && !(map() && map()->visible() && map()->loadQueue().empty()); ++i)
            step();
        for (int i = 0; i < 60; ++i)
            step();
        // Start the drag where the section window sits still for a while each way: centre 7.
        const float span = m_span();
        drag(-(7.0f / 15.0f) * span - map()->x());
        for (int i = 0; i < 120; ++i)
            step();
        // The free-coins countdown redraws its text once a second whatever the map does; the
        // drag is measured without it.
        game::Context::userModel()->stopActiveTimer();
    }
    game::Map* map() { return app->mapScreen() ? app->mapScreen()->map().get() : nullptr; }
    // How far the map scrolls, in stage pixels.
    float m_span() { return map()->getBounds(stage.get()).width - static_cast<float>(kW); }
    core::TouchSheet& sheet() { return *app->mapScreen()->sheet(); }

    void step()
    {
        juggler.advanceTime(kFrame);
        stage->advanceTime(kFrame);
        platform::DisplayObject::flushDisposals();
    }

    // One drag step as the sheet makes it: the content moves, the sheet says so.
    void drag(float dx)
    {
        sheet().scroll({dx, 0});
        platform::Event change(core::TouchSheet::CHANGE);
        sheet().dispatchEvent(change);
    }

    // A steady drag back and forth inside one section window.
    const platform::DrawList& advance(platform::Renderer& r)
    {
        if (++frame % 20 == 0)
            direction = -direction;
        drag(12 * direction);
        step();
        int w, h;
        r.outputSize(w, h);
        return stage->buildDrawList(stage->viewMatrix(r), w, h);
    }
};

void BM_MapDragOwnCostNullBackend(benchmark::State& state)
{
    auto renderer = std::make_shared<platform::NullRenderer>(540, 960);
    platform::Renderer::setCurrent(renderer);
    {
        MapApp m;
        for (int i = 0; i < 40; ++i)
            renderer->execute(m.advance(*renderer), nullptr, 0);
        const long long before = gAllocations.load();
        long long worstFrame = 0;
        int worstAt = -1, n = 0;
        for (auto _ : state) {
            const long long f0 = gAllocations.load();
            const platform::DrawList& list = m.advance(*renderer);
            renderer->execute(list, nullptr, 0);
            benchmark::DoNotOptimize(list.vertices.data());
            if (gAllocations.load() - f0 > worstFrame) {
                worstFrame = gAllocations.load() - f0;
                worstAt = n;
            }
            ++n;
        }
        const long long allocs = gAllocations.load() - before;
        state.counters["worst_frame_allocs"] = static_cast<double>(worstFrame);
        state.counters["worst_at"] = worstAt;
        state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
        state.counters["buttons"] = static_cast<double>(m.map()->mapLevels().size() - 1);
        state.counters["sections_shown"] = m.map()->displayedSections();
        if (allocs != 0)
            state.SkipWithError("steady drag frames allocated");
    }
    platform::Renderer::setCurrent(nullptr);
}
BENCHMARK(BM_MapDragOwnCostNullBackend)->Unit(benchmark::kMicrosecond);

void BM_MapDragWholeSoftwareRenderer(benchmark::State& state)
{
    auto renderer = std::make_shared<platform::SoftRenderer>(540, 960);
    platform::Renderer::setCurrent(renderer);
    {
        MapApp m;
        for (int i = 0; i < 10; ++i)
            renderer->execute(m.advance(*renderer), nullptr, 0xFF000000u);
        long long pixels = 0;
        for (auto _ : state) {
            const platform::DrawList& list = m.advance(*renderer);
            renderer->execute(list, nullptr, 0xFF000000u);
            renderer->present();
            pixels += renderer->lastScreenPixels();
        }
        state.counters["draw_calls"] = renderer->drawCalls();
        state.counters["redrawn_share"] =
            benchmark::Counter(static_cast<double>(pixels) / (540.0 * 960.0), benchmark::Counter::kAvgIterations);
    }
    platform::Renderer::setCurrent(nullptr);
}
BENCHMARK(BM_MapDragWholeSoftwareRenderer)->Unit(benchmark::kMicrosecond);

void BM_MapSweepLoadsEachSectionOnce(benchmark::State& state)
{
    auto renderer = std::make_shared<platform::NullRenderer>(540, 960);
    platform::Renderer::setCurrent(renderer);
    for (auto _ : state) {
        state.PauseTiming();
        auto app = std::make_unique<MapApp>();
        MapApp& m = *app;
        state.ResumeTiming();
        m.drag(1e6f);
        for (int i = 0; i < 30; ++i)
            m.step();
        while (m.sheet().scrollPos().x < 1) {
            m.drag(-300);
            m.step();
        }
        for (int i = 0; i < 30; ++i)
            m.step();
        int worst = 0, loaded = 0;
        for (const auto& [name, n] : m.map()->sectionRequests()) {
            worst = std::max(worst, n);
            ++loaded;
        }
        state.counters["sections_loaded"] = loaded;
        state.counters["most_loads_of_one"] = worst;
        if (worst != 1 || loaded != 15)
            state.SkipWithError("a section was loaded more than once, or not at all");
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    platform::Renderer::setCurrent(nullptr);
}
BENCHMARK(BM_MapSweepLoadsEachSectionOnce)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace


BENCHMARK_MAIN();
