// The first frames of panels and of the board they lead to, as a phone without a graphics card
// draws them: a returning guest's app through the real wiring (the packaged configuration
// pointed at a dev server on a free port), every frame drawn by the software renderer on an
// output of the window's shape (720x1560 and 1560x720, the stage 768 on its short side), frames
// stepped as fast as they come and timed in the thread's processor time (a busy machine does not
// count). A panel's first frames are the ones from the touch or request that opens it (the
// touch's handling counted into the next frame, where a window's loop handles it) until it is
// open; the board's are the level's start panel's Play until the board takes touches (its
// pictures load, the screen builds, the level's goal shows).
//
// Reported per shape and step: the slowest of those frames, the median over the runs. Target:
// each within 33 ms, a thirtieth of a second (it errors above).
#include "core/service/LogUtil.h"
#include "game/events/OpenPanelEvent.h"
#include "game/view/map/Map.h"
#include "game/view/map/MapLevel.h"
#include "game/view/panels/LocalesPanel.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/SoftRenderer.h"
#include "support/GuestRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

struct Shape {
    const char* name;
    int windowW, windowH;
};
constexpr Shape kShapes[] = {{"720x1560", 720, 1560}, {"1560x720", 1560, 720}};

// One app on the shape's stage, its frames timed from the last mark.
struct Run {
    bench::GuestRun app;
    double slowest = 0, touchMs = 0;

    Run(const platform::Value& tree, const std::string& base, int w, int h) : app(tree, base, w, h)
    {
        app.afterFrame = [this](double ms) {
            slowest = std::max(slowest, ms + touchMs);
            touchMs = 0;
        };
    }
    template <typename Pred>
    bool until(Pred done, int frames = 3000)
    {
        return app.until(done, frames);
    }
    void frames(int n)
    {
        until([] { return false; }, n);
    }
    // A touch on o, its handling counted into the next frame.
    void press(platform::DisplayObject& o)
    {
        const auto t0 = platform::ThreadClock::now();
        app.press(o);
        touchMs += std::chrono::duration<double, std::milli>(platform::ThreadClock::now() - t0).count();
    }
    void mark() { slowest = 0; }
};

template <typename P>
std::shared_ptr<P> panel()
{
    return game::Context::popUpManager()->getPanel<P>();
}
template <typename P>
bool openAndDone()
{
    auto p = panel<P>();
    return p && p->ready && (!p->openTransition || p->openTransition->isComplete());
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_PanelFirstFrames(benchmark::State& state)
{
    core::LogUtil::setDebugSink([](const std::string&) {});
    const std::string fonts = std::string(WORDGAME_BINARY_DIR) + "/assets/fonts/";
    platform::FontRegistry::registerTtf("Merge Pro", fonts + "MergePro.ttf", fonts + "MergePro-Bold.ttf");
    platform::FontRegistry::registerTtf("Merge Pro Bold", fonts + "MergePro-Bold.ttf");
    testsupport::DevServerProcess server;
    const std::optional<platform::Value> guest = bench::returningGuestOrSkip(state, server);
    if (!guest)
        return;
    std::map<std::string, std::vector<double>> slowest; // "<shape>_<step>" -> per run
    int runs = 0;
    for (auto _ : state) {
        for (const Shape& shape : kShapes) {
            int w = 0, h = 0;
            platform::NativeStage::designSize(shape.windowW, shape.windowH, w, h);
            // A guest of its own each time: the level's Play takes a life.
            const std::optional<platform::Value> player = runs++ == 0 ? guest : bench::returningGuest(server.base());
            if (!player) {
                state.SkipWithError("the first start never showed the start screen");
                return;
            }
            platform::Renderer::setCurrent(std::make_shared<platform::SoftRenderer>(shape.windowW, shape.windowH));
            Run run(*player, server.base(), w, h);
            auto step = [&](const char* name) { slowest[std::string(shape.name) + "_" + name].push_back(run.slowest); };
            if (!run.until([] { return bench::readyStartScreen() != nullptr; })) {
                state.SkipWithError("no start screen");
                return;
            }
            run.press(*bench::readyStartScreen()->playButton());
            if (!run.until([] { return bench::readyMap() != nullptr; })) {
                state.SkipWithError("no map after Play");
                return;
            }
            // The map opens the daily bonus by itself at its first showing; it is closed unspun.
            auto bonus = [] { return bench::dailyBonus(); };
            if (run.until([&] { return bonus() && bonus()->closeButton(); }, 120)) {
                run.frames(30);
                run.press(*bonus()->closeButton());
                run.until([&] { return bonus() == nullptr; }, 300);
            }
            run.until([] { return game::Context::assetsManager() && !game::Context::assetsManager()->isLoading(); }, 600);
            run.frames(60);

            // The language panel, as the settings open it.
            run.mark();
            game::OpenPanelEvent locales(game::OpenPanelEvent::LOCALES_PANEL);
            game::Context::dispatcher()->dispatchEvent(locales);
            if (!run.until([] { return openAndDone<game::LocalesPanel>(); }, 120)) {
                state.SkipWithError("no language panel");
                return;
            }
            step("language_panel");
            run.frames(30);
            run.press(*panel<game::LocalesPanel>()->closeButton());
            run.until([] { return panel<game::LocalesPanel>() == nullptr; }, 120);
            run.frames(60);

            // The level's start panel from the map's marker, and its Play to a playable board.
            run.mark();
            if (!panel<game::LevelStartPanel>())
                run.press(*bench::readyMap()->map()->currentLevel()->level());
            if (!run.until([] { return openAndDone<game::LevelStartPanel>(); }, 300)) {
                state.SkipWithError("no start panel on the map");
                return;
            }
            step("level_start_panel");
            run.frames(30);
            run.mark();
            run.press(*bench::levelStartPanel()->playButton());
            if (!run.until([] { return bench::readyBoard() != nullptr; })) {
                state.SkipWithError("no playable board");
                return;
            }
            run.frames(15);
            step("board");
        }
    }
    platform::Renderer::setCurrent(nullptr);
    platform::FontRegistry::unregister("Merge Pro");
    platform::FontRegistry::unregister("Merge Pro Bold");
    core::LogUtil::setDebugSink({});
    std::string over;
    for (const auto& [name, runs] : slowest) {
        const double ms = median(runs);
        state.counters[name + "_slowest_frame_ms"] = ms;
        if (ms > 33 && over.empty())
            over = name;
    }
    if (!over.empty())
        state.SkipWithError((over + ": a first frame took more than 33 ms").c_str());
}
BENCHMARK(BM_PanelFirstFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
