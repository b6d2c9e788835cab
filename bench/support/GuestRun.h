#pragma once
// A returning guest's app through the real wiring (the packaged configuration pointed at a dev
// server, the device's loading road, a silent sound device), its frames stepped as fast as they
// come and drawn with the current renderer; and the storage tree of such a guest, made by a
// first start with level 1 won as far as the server knows.

#include "core/managers/AssetsManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/StorageManager.h"
#include "game/controller/Context.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/ScreenReadiness.h"
#include "game/controller/SetupMap.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/screens/GameScreen.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/StartScreen.h"
#include "levelbot/WordFinder.h"
#include "platform/anim/ThreadClock.h"
#include "platform/display/Renderer.h"
#include "platform/net/HttpClient.h"
#include "support/BenchApp.h"
#include "support/DevServerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace bench {

// A file of the running app's own paths ("/assets/...") or a plain one.
inline std::string readAll(const std::string& path)
{
    const core::AssetsManager* assets = game::Context::assetsManager();
    std::ifstream in((assets ? assets->localFile(path) : std::nullopt).value_or(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The packaged assets with a configuration pointing at the server, in a folder of this process.
inline std::filesystem::path assetsFor(const std::string& base)
{
    const std::filesystem::path built = std::filesystem::path(WORDGAME_BINARY_DIR) / "assets";
    const std::filesystem::path dir = testsupport::makeTempDir("bench-assets-");
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "config.json")
            std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    std::ofstream(dir / "config.json") << "{\"apiPath\": \"" << base << "/\", \"dataRev\": 45}";
    return dir;
}

class KeptStorage : public core::StorageManager {
public:
    explicit KeptStorage(platform::Value tree) { tree_ = std::move(tree); }
};

inline game::StartScreen* readyStartScreen()
{
    return game::ScreenReadiness::screenReady(game::GameApp::START_SCREEN) ? game::Context::root()->startScreen().get()
                                                                          : nullptr;
}
inline game::MapScreen* readyMap()
{
    return game::ScreenReadiness::screenReady(game::GameApp::MAP_SCREEN) ? game::Context::root()->mapScreen().get()
                                                                        : nullptr;
}
inline game::Board* readyBoard()
{
    return game::ScreenReadiness::screenReady(game::GameApp::GAME_SCREEN)
               ? game::Context::root()->gameScreen()->game()->board().get()
               : nullptr;
}
inline std::shared_ptr<game::DailyBonusPanel> dailyBonus()
{
    return game::Context::popUpManager()->getPanel<game::DailyBonusPanel>();
}
inline std::shared_ptr<game::LevelStartPanel> levelStartPanel()
{
    return game::Context::popUpManager()->getPanel<game::LevelStartPanel>();
}

// A tap in the middle of what o shows.
inline void press(platform::Stage& stage, platform::DisplayObject& o)
{
    const auto b = o.getBounds(&stage);
    stage.touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2);
    stage.touchProcessor().up(1, b.x + b.width / 2, b.y + b.height / 2);
}

// One run of the app on a kept storage tree (a new guest on an empty one), on a 768 x 1024 stage
// unless given another.
struct GuestRun {
    static constexpr int W = 768, H = 1024;
    std::filesystem::path assets;
    std::unique_ptr<BenchApp> bench;
    platform::Stage* stage = nullptr;
    std::unique_ptr<game::MobileLoadController> loader;
    // Called after each frame with the processor time it took this thread, in milliseconds.
    std::function<void(double)> afterFrame;

    GuestRun(const platform::Value& tree, const std::string& base, int width = W, int height = H)
    {
        assets = assetsFor(base);
        bench = std::make_unique<BenchApp>(width, height, assets.string(),
                                           [tree] { return std::make_unique<KeptStorage>(tree.clone()); });
        stage = bench->stage.get();
        loader = std::make_unique<game::MobileLoadController>();
        loader->initLoadingChain();
    }
    ~GuestRun()
    {
        loader.reset();
        bench->close();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    // A frame as a window's loop runs it: replies, clock, enter-frame, drawing, disposals.
    void frame()
    {
        const auto t0 = platform::ThreadClock::now();
        auto& renderer = *platform::Renderer::current();
        platform::HttpClient::shared().poll();
        bench->juggler.advanceTime(1.0 / 30);
        stage->advanceTime(1.0 / 30);
        stage->draw(renderer);
        renderer.present();
        platform::DisplayObject::flushDisposals();
        if (afterFrame)
            afterFrame(std::chrono::duration<double, std::milli>(platform::ThreadClock::now() - t0).count());
    }
    template <typename Pred>
    bool until(Pred done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            platform::HttpClient::shared().wait(1);
            frame();
        }
        return done();
    }
    void press(platform::DisplayObject& o) { bench::press(*stage, o); }
    void trace(const levelbot::Path& cells)
    {
        levelbot::trace(*readyBoard(), stage->touchProcessor(), cells, [this] { frame(), frame(), frame(); });
    }
};

// The storage tree of a guest made by a first start, with level 1 won as far as the server
// knows; none when the first start never reaches the start screen.
inline std::optional<platform::Value> returningGuest(const std::string& base)
{
    GuestRun first(platform::Value::object(), base);
    if (!first.until([] { return readyStartScreen() != nullptr; }))
        return std::nullopt;
    game::UserModel& user = *game::Context::userModel();
    user.setCurrentLevel(1);
    user.saveUserScore(1000, 3, 0);
    auto* storage = game::Context::storageManager();
    first.until([&] { return storage->getUserData().get("callsQueue").length() == 0; }, 600);
    return storage->data().clone();
}

// A dev server's returning guest for a benchmark; none, with the benchmark skipped saying why,
// when the server or the first start fails.
inline std::optional<platform::Value> returningGuestOrSkip(benchmark::State& state,
                                                           const testsupport::DevServerProcess& server)
{
    if (!server.running()) {
        state.SkipWithError("no dev server");
        return std::nullopt;
    }
    std::optional<platform::Value> guest = returningGuest(server.base());
    if (!guest)
        state.SkipWithError("the first start never showed the start screen");
    return guest;
}

} // namespace bench
