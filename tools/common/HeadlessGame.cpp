/*
 * Builds the game app on a native stage and steps it frame by frame, so that tools can load
 * content, open levels and take pictures without a player. The constructor sets up the stage,
 * sound and app with automatic loading off, and loadContent() must then run before a level is
 * opened. Time passes only through frames() and shot(), so whatever a dispatched event starts
 * needs frames after it to play out. The free functions also serve tools that build the app
 * themselves.
 */
#include "common/HeadlessGame.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LangManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/Random.h"
#include "game/events/ScreenRequests.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/DictionaryModel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/screens/GameScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/display/FontRegistry.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tools {

void registerGameFonts(const std::string& assets)
{
    platform::FontRegistry::registerTtf("Merge Pro", assets + "/fonts/MergePro.ttf", assets + "/fonts/MergePro-Bold.ttf");
    // The bold file is registered a second time as a family of its own, for texts that name it
    // directly.
    platform::FontRegistry::registerTtf("Merge Pro Bold", assets + "/fonts/MergePro-Bold.ttf");
}

void keepTextsLanguage(const std::string& locale)
{
    // Frames can run while there is no context yet, so that case is left alone. The bundle check
    // below waits for the texts, and the locale comparison keeps a call on each frame from setting
    // the same language again.
    if (locale.empty() || !game::Context::hasInstance())
        return;
    if (auto* lang = game::Context::langManager(); lang && lang->hasBundle(locale) && lang->locale() != locale)
        lang->setLocale(locale);
}

platform::Value readGameData(const std::string& assets)
{
    // The stream is not checked here: a missing file reads as no bytes, and the decoded value is
    // what decides whether to throw.
    std::ifstream in(assets + "/mobileData.bin", std::ios::binary);
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    const platform::Value data = game::LoadController::decodeGameData(bytes);
    if (!data.isObject())
        throw std::runtime_error("cannot read " + assets + "/mobileData.bin");
    return data;
}

void loadWordList(game::DictionaryModel& dictionary, const std::string& assets, const std::string& lang)
{
    // The file table and the loader must be in place before loadData() asks for the list. The
    // loader calls either done or fail, and does so before it returns.
    dictionary.setDictionaryFiles({{lang, assets + "/" + lang + "_dict.bin"}});
    dictionary.setLoader([](const std::string& path, auto done, auto fail) {
        std::ifstream f(path, std::ios::binary);
        if (!f)
            return fail("cannot read " + path);
        done(platform::Bytes(std::istreambuf_iterator<char>(f), {}));
    });
    dictionary.loadData(lang);
}

// Hands opts straight back so that it can be called in the initializer list, which gets the fonts
// and the seed in before the stage is constructed.
const platform::LaunchOptions& HeadlessGame::prepare(const platform::LaunchOptions& opts, const std::string& assets,
                                                     uint32_t seed)
{
    registerGameFonts(assets);
    core::Random::seed(seed);
    return opts;
}

// Members are built in the order the class declares them, not the order written here: native has
// to stay declared before audio, which takes its clock.
HeadlessGame::HeadlessGame(const platform::LaunchOptions& opts, const std::string& assets, Options options)
    : assets_(assets), options_(options), native(prepare(opts, assets, options.seed)), audio(native.clock())
{
    game::Context::Machine machine;
    machine.assets.root = assets;
    if (options.pixelsPerFrame)
        machine.assets.pixelsPerFrame = *options.pixelsPerFrame;
    machine.environment = game::Context::MOBILE_ENVIRONMENT;
    machine.nativeStage = &native;
    machine.audio = &audio;
    machine.startLoading = false;
    machine.makeStorage = [] { return std::make_unique<core::StorageManager>(); };
    root = std::make_shared<game::GameApp>(machine);
    native.stage().addChild(root);
}

HeadlessGame::~HeadlessGame()
{
    // The destructor body runs before the members are destroyed, so the app is disposed while its
    // stage and sound still exist.
    root->dispose();
    native.stage().removeChildren();
}

void HeadlessGame::frames(double seconds)
{
    constexpr double kFrame = 1.0 / platform::NativeStage::FRAME_RATE;
    // Part of a frame counts as a whole one; zero or less runs none.
    for (double t = 0; t < seconds; t += kFrame) {
        if (options_.drawing) {
            native.runFrame(kFrame);
        } else {
            native.juggler().advanceTime(kFrame);
            platform::DisplayObject::flushDisposals();
        }
    }
}

void HeadlessGame::shot(const std::string& path)
{
    native.runFrame(1.0 / platform::NativeStage::FRAME_RATE);
    if (!native.saveScreenshot(path))
        throw std::runtime_error("cannot write " + path);
    std::printf("%s\n", path.c_str());
}

void HeadlessGame::loadContent()
{
    // Game data and words are applied before the screens are created.
    game::Context::loadController()->applyGameData(readGameData(assets_));
    loadWordList(*game::Context::dictionaryModel(), assets_);
    root->createScreens();
    auto* assetsManager = game::Context::assetsManager();
    game::SetupMap* setup = game::Context::setupMap();
    // Stays true once progress has reached 1, even if a later call reports less. The loop below
    // gives the atlases at most 300 steps of 1/30 second, about 10 seconds of app time.
    bool loaded = false;
    assetsManager->enqueueAtlases(setup->commonAtlases());
    assetsManager->loadQueue([&](double p) { loaded = loaded || p >= 1; });
    for (int i = 0; i < 300 && !loaded; ++i)
        frames(1.0 / 30);
    setup->onCommonAtlasLoaded();
}

void HeadlessGame::openLevel(int level)
{
    core::ScreenEvent e = game::changeScreen(game::GameApp::GAME_SCREEN, game::PlayLevelRequest{level});
    root->dispatchEvent(e);
}

game::Board* HeadlessGame::board() const
{
    auto screen = root->gameScreen();
    return screen && screen->game() ? screen->game()->board().get() : nullptr;
}

platform::Point HeadlessGame::cellCentre(int r, int c) const
{
    game::Board* b = board();
    if (!b)
        throw std::runtime_error("no board on the game screen");
    // A cell is 78 units wide and 39 is half of that. Columns give x and rows give y: row 2,
    // column 3 has its centre at (273, 195) on the board, which is then converted to stage
    // coordinates.
    return b->localToGlobal({c * 78.0f + 39, r * 78.0f + 39});
}

} // namespace tools
