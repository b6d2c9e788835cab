// The start-up of a returning guest through the app's real wiring (the packaged configuration
// pointed at a dev server on a free port, each frame drawn by the software renderer as a window
// without a graphics card draws it, frames stepped as fast as they come):
// from the app's making, as main makes it, to the start screen ready, to the map ready (after
// Play) and to a playable board (level 2 from its start panel). Beside each, its floor: what the
// same process spends only reading, inflating and decoding the files that point needs (atlases,
// map sections, the game data, the word list), done alone. Target: start screen ready within
// twice its floor. Then a few moves of the greedy player on that board, and the slowest frame of
// each part against the 33 ms frame budget, in the thread's processor time (a busy machine does
// not count): the loading frames of the start-up, of the map and of the board (the loader decodes
// a big picture a slice a frame, so a frame's time is all ours to answer for), and the play
// frames.
#include "core/managers/AssetsManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/StorageManager.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/controller/GameData.h"
#include "game/controller/MobileLoadController.h"
#include "game/controller/ScreenReadiness.h"
#include "game/controller/SetupMap.h"
#include "game/model/DictionaryFile.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/UserModel.h"
#include "game/model/WordSet.h"
#include "game/view/GameApp.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/map/Map.h"
#include "game/view/map/MapLevel.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/screens/GameScreen.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/StartScreen.h"
#include "levelbot/WordFinder.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/SoftRenderer.h"
#include "platform/display/Stage.h"
#include "platform/display/Texture.h"
#include "platform/display/TextureAtlas.h"
#include "platform/net/HttpClient.h"
#include "platform/value/Zlib.h"
#include "support/GuestRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 768, kH = 1024;

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// One run of the app on a kept storage tree, drawn with the software renderer, and the slowest
// frame of each part of it.
struct Run {
    bench::GuestRun app;
    enum Phase { START_UP, TO_MAP, TO_BOARD, PLAY, PHASES };
    double slowest[PHASES] = {};
    Phase phase = START_UP;

    Run(const platform::Value& tree, const std::string& base) : app(tree, base)
    {
        app.afterFrame = [this](double ms) { slowest[phase] = std::max(slowest[phase], ms); };
    }
    template <typename Pred>
    bool until(Pred done, int frames = 3000)
    {
        return app.until(done, frames);
    }
    void press(platform::DisplayObject& o) { app.press(o); }
};

// The floor: reading and decoding the files alone.
double atlasesMs(const std::vector<core::AssetsManager::AtlasDescriptor>& atlases)
{
    const auto t0 = Clock::now();
    for (const auto& a : atlases) {
        auto png = game::Context::assetsManager()->localFile(core::AssetsManager::picturePath(a.texture));
        auto xml = game::Context::assetsManager()->localFile(a.xml);
        if (!png || !xml)
            continue;
        auto atlas = std::make_shared<platform::TextureAtlas>(platform::Texture::fromFile(*png), bench::readAll(*xml));
        benchmark::DoNotOptimize(atlas.get());
    }
    return msSince(t0);
}
double picturesMs(const std::vector<std::string>& files)
{
    const auto t0 = Clock::now();
    for (const auto& f : files)
        if (auto png = game::Context::assetsManager()->localFile(core::AssetsManager::picturePath(f)))
            benchmark::DoNotOptimize(platform::Texture::fromFile(*png).get());
    return msSince(t0);
}
double gameDataMs()
{
    const auto t0 = Clock::now();
    const std::string bytes = bench::readAll(game::SetupMap::dataFile());
    auto data = game::GameData::decode(platform::Bytes(bytes.begin(), bytes.end()));
    benchmark::DoNotOptimize(data.has_value());
    return msSince(t0);
}
double wordListMs(const std::string& file)
{
    const auto t0 = Clock::now();
    const std::string bytes = bench::readAll(file);
    const platform::Bytes inflated = platform::zlibInflate(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                           game::DictionaryModel::kMaxInflatedBytes);
    const game::DictionaryFile::Lists lists = game::DictionaryFile::read(inflated);
    game::WordSet words;
    words.assign(lists.words);
    benchmark::DoNotOptimize(words.size());
    return msSince(t0);
}

void BM_StartUpOfAReturningGuest(benchmark::State& state)
{
    core::LogUtil::setDebugSink([](const std::string&) {});
    platform::Renderer::setCurrent(std::make_shared<platform::SoftRenderer>(kW, kH));
    testsupport::DevServerProcess server;
    const std::optional<platform::Value> guest = bench::returningGuestOrSkip(state, server);
    if (!guest)
        return;
    const platform::Value& tree = *guest;

    double start = 0, toMap = 0, toBoard = 0, startFloor = 0, mapFloor = 0, boardFloor = 0;
    double slowest[Run::PHASES] = {};
    int runs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Run run(tree, server.base());
        if (!run.until([] { return bench::readyStartScreen() != nullptr; })) {
            state.SkipWithError("no start screen");
            return;
        }
        const double tStart = msSince(t0);
        run.phase = Run::TO_MAP;
        run.press(*bench::readyStartScreen()->playButton());
        if (!run.until([] { return bench::readyMap() != nullptr; })) {
            state.SkipWithError("no map after Play");
            return;
        }
        const double tMap = msSince(t0);
        // The map opens the daily bonus by itself at its first showing; it is closed unspun.
        state.PauseTiming();
        auto bonus = [] { return bench::dailyBonus(); };
        if (run.until([&] { return bonus() && bonus()->closeButton(); }, 120)) {
            run.until([] { return false; }, 30);
            run.press(*bonus()->closeButton());
            run.until([&] { return bonus() == nullptr; }, 300);
        }
        state.ResumeTiming();
        if (!run.until([&] { return bench::levelStartPanel() != nullptr; }, 30))
            run.press(*bench::readyMap()->map()->currentLevel()->level());
        if (!run.until([&] { return bench::levelStartPanel() && bench::levelStartPanel()->playButton(); }, 300)) {
            state.SkipWithError("no start panel on the map");
            return;
        }
        run.until([] { return false; }, 30); // the panel's opening
        const auto tPanel = Clock::now();
        run.phase = Run::TO_BOARD;
        run.press(*bench::levelStartPanel()->playButton());
        if (!run.until([] { return bench::readyBoard() != nullptr; })) {
            state.SkipWithError("no playable board");
            return;
        }
        const double tBoard = msSince(tPanel);

        // A few moves of play, frames timed apart from the loading ones.
        state.PauseTiming();
        run.phase = Run::PLAY;
        game::GameModel& model = *game::Context::gameModel();
        for (int move = 0; move < 6 && model.started() && !model.complete(); ++move) {
            if (!run.until([] { return bench::readyBoard() != nullptr; }, 600))
                break;
            const levelbot::Path word = levelbot::bestWord(*bench::readyBoard());
            if (word.empty())
                break;
            run.app.trace(word);
            run.until([] { return false; }, 15);
        }
        run.until([] { return false; }, 60);

        // The floors, on the files the points above needed.
        game::SetupMap* setup = game::Context::setupMap();
        auto group = [&](std::initializer_list<const char*> names) {
            std::vector<core::AssetsManager::AtlasDescriptor> out;
            for (const char* n : names) {
                auto list = std::string(n) == "startup"    ? setup->startupAtlases()
                            : std::string(n) == "common"   ? setup->commonAtlases()
                            : std::string(n) == "character" ? setup->characterAtlases()
                                                            : setup->gameAtlases();
                out.insert(out.end(), list.begin(), list.end());
            }
            return out;
        };
        std::vector<std::string> sections;
        if (auto m = game::Context::root()->mapScreen(); m && m->map())
            for (const auto& [file, count] : m->map()->sectionRequests())
                sections.push_back(file);
        const auto words = game::Context::dictionaryModel()->getDictionaryFile(game::Context::userModel()->locale().empty()
                                                                        ? "en"
                                                                        : game::Context::userModel()->locale());
        const double fStart = atlasesMs(group({"startup", "common", "character"})) + gameDataMs() +
                              (words ? wordListMs(*words) : 0);
        const double fMap = fStart + atlasesMs(setup->getMapAtlases(0)) + picturesMs(sections);
        const double fBoard = atlasesMs(group({"game"}));
        state.ResumeTiming();

        start += tStart, toMap += tMap, toBoard += tBoard;
        startFloor += fStart, mapFloor += fMap, boardFloor += fBoard;
        for (int p = 0; p < Run::PHASES; ++p)
            slowest[p] = std::max(slowest[p], run.slowest[p]);
        ++runs;
    }
    if (runs == 0)
        return;
    state.counters["start_screen_ms"] = start / runs;
    state.counters["start_screen_floor_ms"] = startFloor / runs;
    state.counters["start_screen_x_floor"] = start / startFloor;
    state.counters["map_ms"] = toMap / runs;
    state.counters["map_floor_ms"] = mapFloor / runs;
    state.counters["board_after_play_ms"] = toBoard / runs;
    state.counters["board_floor_ms"] = boardFloor / runs;
    const char* names[Run::PHASES] = {"start_up", "to_map", "to_board", "play"};
    for (int p = 0; p < Run::PHASES; ++p)
        state.counters[std::string("slowest_frame_") + names[p] + "_ms"] = slowest[p];
    platform::Renderer::setCurrent(nullptr);
    core::LogUtil::setDebugSink({});
    if (start > 2 * startFloor)
        state.SkipWithError("the start screen took more than twice its floor");
    else if (auto over = std::find_if(std::begin(slowest), std::end(slowest), [](double ms) { return ms > 33; });
             over != std::end(slowest))
        state.SkipWithError((std::string("a frame of the ") + names[over - std::begin(slowest)] +
                             " part took more than 33 ms")
                                .c_str());
}
BENCHMARK(BM_StartUpOfAReturningGuest)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
