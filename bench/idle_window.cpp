// The windowed loop as a player meets it: the app made as main makes it (the locator, the real
// wiring, a window of the benchmark's shape drawn by the software renderer on an X server - a private Xvfb unless
// DISPLAY names one - a silent sound device, a dev server on a free port), NativeStage::run
// running in real time with its own sleeps, and a returning guest's steps taken between its
// frames.
//
// Idle: the start screen and then the map (after Play, the daily bonus closed), each left alone
// for a fixed time. Reported for each: the processor time of the whole process (every thread) in
// that time beside what a busy loop gets from one core in the same time, on this machine as
// loaded as it is: the share of a core the idle screen costs (and, with a private X server, the
// share its presents cost that server). Target: at most a tenth of a core.
//
// Loading: the same steps (the app's making to the start screen ready, Play to the map ready) run
// first headless - fixed frame steps as fast as they come, as a script runs them - and then in
// the window. Reported: each one's wall time and the window's over the headless one; a window's
// loads use what its frames leave, so the window takes not much longer than the work.
#include "core/service/LogUtil.h"
#include "game/GameBase.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/FontRegistry.h"
#include "support/GuestRun.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <thread>

namespace {

using Wall = std::chrono::steady_clock;
constexpr double SETTLE_S = 2, MEASURE_S = 5, MOST_WAIT_S = 90;

double cpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double secondsSince(Wall::time_point t0) { return std::chrono::duration<double>(Wall::now() - t0).count(); }

// An X server of this process's own, when none is named: Xvfb on the display number it picks.
class PrivateXServer {
public:
    PrivateXServer()
    {
        if (const char* d = std::getenv("DISPLAY"); d && *d)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1600x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        started_ = true;
    }
    ~PrivateXServer()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            if (started_)
                unsetenv("DISPLAY");
        }
    }
    bool available() const { return started_ || (std::getenv("DISPLAY") && *std::getenv("DISPLAY")); }
    // The server's processor time so far (user and system), when it is ours; 0 otherwise.
    double cpuSeconds() const
    {
        if (!started_)
            return 0;
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i)
            if (i == 14 || i == 15) // utime, stime
                ticks += std::stod(field);
        return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
};

// A thread that spins while a screen is measured: the processor time one core gives meanwhile.
class BusyLoop {
public:
    BusyLoop()
        : thread_([this] {
              while (!stop_.load(std::memory_order_relaxed))
                  ;
              seconds_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
          })
    {
    }
    // The loop's processor time.
    double finish()
    {
        stop_ = true;
        thread_.join();
        return seconds_;
    }

private:
    std::atomic<bool> stop_{false};
    double seconds_ = 0;
    std::thread thread_;
};

// One idle screen's measure: the process's processor time, less the busy loop's, over the loop's.
struct Measure {
    const PrivateXServer* x = nullptr;
    double processStart = 0, xStart = 0, shareOfCore = 0, xShareOfCore = 0, busySeconds = 0;
    long frames = 0;
    std::unique_ptr<BusyLoop> busy{};
    Wall::time_point from{};

    void begin()
    {
        frames = 0;
        from = Wall::now();
        busy = std::make_unique<BusyLoop>();
        processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        xStart = x->cpuSeconds();
    }
    bool over() const { return secondsSince(from) >= MEASURE_S; }
    void end()
    {
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
        const double server = x->cpuSeconds() - xStart;
        busySeconds = busy->finish();
        busy.reset();
        shareOfCore = busySeconds > 0 ? (process - busySeconds) / busySeconds : 1;
        xShareOfCore = busySeconds > 0 ? server / busySeconds : 0;
    }
};

// The app as main makes it on a native stage, a returning guest's, with the steps a frame
// handler takes between the loop's frames; run() runs the loop until they end.
class LoopApp {
public:
    using Steps = std::function<void(LoopApp&)>;

    LoopApp(const platform::Value& guest, const std::string& server, bool headless, int width, int height)
        : assets_(bench::assetsFor(server)), made_(Wall::now())
    {
        const std::string fonts = std::string(WORDGAME_BINARY_DIR) + "/assets/fonts/";
        platform::FontRegistry::registerTtf("Merge Pro", fonts + "MergePro.ttf", fonts + "MergePro-Bold.ttf");
        platform::FontRegistry::registerTtf("Merge Pro Bold", fonts + "MergePro-Bold.ttf");
        platform::LaunchOptions options;
        options.headless = headless;
        options.forceSoftware = true;
        options.frames = 1 << 30;
        options.windowWidth = width;
        options.windowHeight = height;
        native_ = std::make_unique<platform::NativeStage>(options);
        audio_ = std::make_unique<platform::FakeAudioBackend>(native_->clock());
        game::Context::Machine m;
        m.assets.root = assets_.string();
        m.nativeStage = native_.get();
        m.audio = audio_.get();
        m.makeStorage = [guest] { return std::make_unique<bench::KeptStorage>(guest.clone()); };
        platform::NativeStage* native = native_.get();
        if (!headless)
            m.frameHasTimeLeft = [native] { return native->frameHasTimeLeft(); };
        // The native root fits the design size to the window, as the program's entry does.
        game::GameBase::Host host;
        host.nativeStage = native;
        host.environment = game::Context::MOBILE_ENVIRONMENT;
        host.assets = m.assets;
        entry_ = std::make_unique<game::GameBase>(host);
        m.platform = entry_->platform();
        m.environment = entry_->environment();
        root_ = std::make_shared<game::GameApp>(m);
        // The replies, as main takes them: headless, a frame with a request out waits for it.
        native_->addFrameHandler([headless](double seconds) {
            platform::HttpClient& http = platform::HttpClient::shared();
            if (headless && http.activeCount() > 0)
                http.waitAndPoll(static_cast<int>(seconds * 1000));
            else
                http.poll();
        });
        native_->stage().addChild(root_);
        entry_->setRoot(root_);
    }
    ~LoopApp()
    {
        root_->dispose();
        native_->stage().removeChildren();
        platform::DisplayObject::flushDisposals();
        root_.reset();
        entry_.reset();
        audio_.reset();
        native_.reset();
        platform::FontRegistry::unregister("Merge Pro");
        platform::FontRegistry::unregister("Merge Pro Bold");
        std::error_code ec;
        std::filesystem::remove_all(assets_, ec);
    }

    // Runs the loop with steps taken each frame until one of them ends it; the error, if any.
    std::string run(Steps steps)
    {
        native_->addFrameHandler([this, steps = std::move(steps)](double seconds) {
            ++frames_, ++stepFrames_;
            longestStepFrame_ = std::max(longestStepFrame_, seconds);
            if (secondsSince(since_) > MOST_WAIT_S)
                fail("a step never came");
            else
                steps(*this);
        });
        native_->run();
        return error_;
    }
    // The next step begins: its time counts from now.
    void next(int step)
    {
        step_ = step;
        since_ = Wall::now();
        stepFrames_ = 0;
        longestStepFrame_ = 0;
    }
    int step() const { return step_; }
    // The frames run since the app was made, and since the step began.
    int frames() const { return frames_; }
    int stepFrames() const { return stepFrames_; }
    // The longest time from one frame to the next since the step began (a window's frames come
    // every 1/30 s unless one takes longer).
    double longestStepFrame() const { return longestStepFrame_; }
    double stepSeconds() const { return secondsSince(since_); }
    double secondsSinceMade() const { return secondsSince(made_); }
    void press(platform::DisplayObject& o) { bench::press(native_->stage(), o); }
    // With WORDGAME_IDLE_SHOTS=DIR, the window's picture as it stands saved as DIR/WxH-NAME.png.
    void screenshot(const std::string& name)
    {
        const char* dir = std::getenv("WORDGAME_IDLE_SHOTS");
        if (!dir || !*dir)
            return;
        const std::string path = std::string(dir) + "/" + std::to_string(native_->windowWidth()) + "x" +
                                 std::to_string(native_->windowHeight()) + "-" + name + ".png";
        if (!native_->saveScreenshot(path))
            fail("cannot save " + path);
    }
    void quit() { native_->quit(); }
    void fail(const std::string& why)
    {
        error_ = why;
        native_->quit();
    }

private:
    std::filesystem::path assets_;
    Wall::time_point made_, since_ = Wall::now();
    std::unique_ptr<platform::NativeStage> native_;
    std::unique_ptr<platform::AudioBackend> audio_;
    std::unique_ptr<game::GameBase> entry_;
    game::spGameApp root_;
    int step_ = 0, frames_ = 0, stepFrames_ = 0;
    double longestStepFrame_ = 0;
    std::string error_;
};

// The loading steps' wall times and frames: the app's making to the start screen ready, Play to
// the map ready.
struct LoadTimes {
    double startScreen = 0, map = 0, longestFrame = 0;
    int startScreenFrames = 0, mapFrames = 0;

    void startScreenReady(const LoopApp& app)
    {
        startScreen = app.secondsSinceMade();
        startScreenFrames = app.frames();
        longestFrame = app.longestStepFrame();
    }
    void mapReady(const LoopApp& app)
    {
        map = app.stepSeconds();
        mapFrames = app.stepFrames();
        longestFrame = std::max(longestFrame, app.longestStepFrame());
    }
};

void BM_IdleWindowedStartScreenAndMap(benchmark::State& state)
{
    core::LogUtil::setDebugSink([](const std::string&) {});
    PrivateXServer x;
    if (!x.available()) {
        state.SkipWithError("no X server (Xvfb)");
        return;
    }
    testsupport::DevServerProcess server;
    const std::optional<platform::Value> guest = bench::returningGuestOrSkip(state, server);
    if (!guest)
        return;
    Measure start{&x}, map{&x};
    LoadTimes headless, windowed;
    std::string error;
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        {
            enum Step { StartScreen, Map };
            LoopApp app(*guest, server.base(), true, width, height);
            error = app.run([&](LoopApp& a) {
                if (a.step() == StartScreen && bench::readyStartScreen()) {
                    headless.startScreenReady(a);
                    a.press(*bench::readyStartScreen()->playButton());
                    a.next(Map);
                } else if (a.step() == Map && bench::readyMap()) {
                    headless.mapReady(a);
                    a.quit();
                }
            });
        }
        if (!error.empty())
            break;
        enum Step { StartScreen, SettleStart, MeasureStart, Map, Bonus, SettleMap, MeasureMap };
        LoopApp app(*guest, server.base(), false, width, height);
        error = app.run([&](LoopApp& a) {
            switch (a.step()) {
            case StartScreen:
                if (bench::readyStartScreen()) {
                    windowed.startScreenReady(a);
                    a.next(SettleStart);
                }
                break;
            case SettleStart:
                if (a.stepSeconds() >= SETTLE_S) {
                    a.next(MeasureStart);
                    start.begin();
                }
                break;
            case MeasureStart:
                ++start.frames;
                if (start.over()) {
                    start.end();
                    a.screenshot("start");
                    a.press(*bench::readyStartScreen()->playButton());
                    a.next(Map);
                }
                break;
            case Map:
                if (bench::readyMap()) {
                    windowed.mapReady(a);
                    a.next(Bonus);
                }
                break;
            case Bonus:
                // The map opens the daily bonus by itself at its first showing; it is closed unspun.
                if (auto bonus = bench::dailyBonus(); bonus && bonus->closeButton() && a.stepSeconds() > 1) {
                    a.press(*bonus->closeButton());
                    a.next(SettleMap);
                } else if (!bonus && a.stepSeconds() > 4) {
                    a.next(SettleMap);
                }
                break;
            case SettleMap:
                if (!bench::dailyBonus() && a.stepSeconds() >= SETTLE_S) {
                    a.next(MeasureMap);
                    map.begin();
                }
                break;
            case MeasureMap:
                ++map.frames;
                if (map.over()) {
                    map.end();
                    a.screenshot("map");
                    a.quit();
                }
                break;
            }
        });
        if (!error.empty())
            break;
    }
    core::LogUtil::setDebugSink({});
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    state.counters["start_screen_core_share"] = start.shareOfCore;
    state.counters["map_core_share"] = map.shareOfCore;
    state.counters["start_screen_x_server_core_share"] = start.xShareOfCore;
    state.counters["map_x_server_core_share"] = map.xShareOfCore;
    state.counters["busy_loop_core_s"] = map.busySeconds;
    state.counters["start_screen_fps"] = start.frames / MEASURE_S;
    state.counters["map_fps"] = map.frames / MEASURE_S;
    state.counters["headless_start_screen_ms"] = headless.startScreen * 1000;
    state.counters["windowed_start_screen_ms"] = windowed.startScreen * 1000;
    state.counters["windowed_x_headless_start_screen"] = windowed.startScreen / headless.startScreen;
    state.counters["headless_map_ms"] = headless.map * 1000;
    state.counters["windowed_map_ms"] = windowed.map * 1000;
    state.counters["windowed_x_headless_map"] = windowed.map / headless.map;
    state.counters["headless_start_screen_frames"] = headless.startScreenFrames;
    state.counters["windowed_start_screen_frames"] = windowed.startScreenFrames;
    state.counters["headless_map_frames"] = headless.mapFrames;
    state.counters["windowed_map_frames"] = windowed.mapFrames;
    state.counters["windowed_longest_loading_frame_ms"] = windowed.longestFrame * 1000;
    if (start.shareOfCore > 0.10 || map.shareOfCore > 0.10)
        state.SkipWithError("an idle screen took more than a tenth of a core");
}
BENCHMARK(BM_IdleWindowedStartScreenAndMap)
    ->ArgNames({"w", "h"})
    ->Args({540, 960})
    ->Args({720, 1560})
    ->Args({1024, 768})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
