// Advancing a frame's worth of tweens: 2000 endless yoyo tweens over two properties each, as many
// as a busy screen of tiles, pulses and bars would run. Steady-state frames must not allocate.
#include "platform/anim/Juggler.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "support/AllocationCounter.h"

using bench::gAllocations;

namespace {
struct Tile {
    double x = 0, y = 0, alpha = 1, scale = 1;
};

constexpr int kTweens = 2000;
constexpr double kFrame = 1.0 / 30.0;

struct Scene {
    platform::Juggler juggler;
    std::vector<Tile> tiles = std::vector<Tile>(kTweens);
    int completions = 0;

    Scene()
    {
        const platform::Easing curves[] = {platform::ease::linear, platform::ease::cubicInOut, platform::ease::backOut,
                                           platform::ease::sineInOut};
        for (int i = 0; i < kTweens; ++i) {
            Tile& t = tiles[static_cast<size_t>(i)];
            auto tw = juggler.tween(t, 0.5 + (i % 7) * 0.1, curves[i % 4]);
            tw->to(platform::property(t.x), 78.0 * (i % 9))
                .to(platform::property(t.alpha), 0.2)
                .setRepeatCount(0)
                .setYoyo(true)
                .setDelay((i % 5) * 0.05)
                .onRepeat([this] { ++completions; });
        }
        // A few timers and delayed calls, as the board and bars keep.
        for (int i = 0; i < 20; ++i)
            juggler.delayCall(this, 0.2 + i * 0.05, [this] { ++completions; }, 0);
        for (int i = 0; i < 60; ++i) // warm up: every tween started, every list at its size
            juggler.advanceTime(kFrame);
    }
};

void BM_AdvanceTweens(benchmark::State& state)
{
    Scene scene;
    {
        // The counter must see allocations at all, or a zero below would prove nothing.
        const long long probe = gAllocations.load();
        benchmark::DoNotOptimize(std::make_unique<int>(1));
        if (gAllocations.load() == probe) {
            state.SkipWithError("allocation counter is not in use");
            return;
        }
    }
    const long long before = gAllocations.load();
    long long frames = 0;
    for (auto _ : state) {
        scene.juggler.advanceTime(kFrame);
        ++frames;
    }
    const long long allocated = gAllocations.load() - before;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocated) / frames : 0;
    state.counters["tweens"] = kTweens;
    benchmark::DoNotOptimize(scene.tiles.data());
    if (allocated != 0) {
        std::fprintf(stderr, "steady-state advancing allocated %lld times in %lld frames\n", allocated, frames);
        state.SkipWithError("steady-state advancing allocates");
        std::abort();
    }
}
BENCHMARK(BM_AdvanceTweens)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
