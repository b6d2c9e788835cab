// The game screen on level 1 from the built game data and word list: the goal alert, a word
// traced with a finger, then the board after the word. Headless it writes three pictures:
//   gamedemo --headless --size 768x1024 out=/tmp/game [assets=DIR] [level=N]
// giving /tmp/game-goal.png, /tmp/game-trace.png and /tmp/game-after.png; zoom=N adds the
// frame's corners magnified N times.
#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/Random.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/view/GameApp.h"
#include "game/view/screens/GameScreen.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/FontRegistry.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

using namespace platform;

int main(int argc, char** argv)
{
    try {
        LaunchOptions opts = LaunchOptions::parse(argc, argv);
        std::string assets = opts.parameter("assets", GAMEDEMO_ASSETS);
        const std::string out = opts.parameter("out", "/tmp/gamedemo");
        const int level = std::stoi(opts.parameter("level", "1"));
        game::Context::registerEnvironment(game::Context::MOBILE_ENVIRONMENT);
        core::AssetsManager::ASSETS_ROOT = assets;
        FontRegistry::registerTtf("Merge Pro", assets + "/fonts/MergePro.ttf", assets + "/fonts/MergePro-Bold.ttf");
        FontRegistry::registerTtf("Merge Pro Bold", assets + "/fonts/MergePro-Bold.ttf");
        core::Random::seed(7);

        NativeStage native(opts);
        core::AlignUtil::STAGE_WIDTH = native.stage().stageWidth();
        core::AlignUtil::STAGE_HEIGHT = native.stage().stageHeight();
        FakeAudioBackend audio(native.clock());
        game::Context::Machine machine;
        machine.nativeStage = &native;
        machine.audio = &audio;
        machine.startLoading = false;
        machine.makeStorage = [] { return std::make_unique<core::StorageManager>(); };
        auto root = std::make_shared<game::GameApp>(machine);
        native.stage().addChild(root);
        auto frames = [&](double seconds) {
            for (double t = 0; t < seconds; t += 1.0 / NativeStage::FRAME_RATE)
                native.runFrame(1.0 / NativeStage::FRAME_RATE);
        };

        std::ifstream in(assets + "/mobileData.bin", std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
        const Value data = game::LoadController::decodeGameData(bytes);
        if (!data.isObject())
            throw std::runtime_error("cannot read " + assets + "/mobileData.bin");
        game::Context::loadController()->applyGameData(data);
        game::DictionaryModel::setDictionaryFiles({{"en", assets + "/en_dict.bin"}});
        game::DictionaryModel::setLoader([](const std::string& path, auto done, auto fail) {
            std::ifstream f(path, std::ios::binary);
            if (!f)
                return fail("cannot read " + path);
            done(Bytes(std::istreambuf_iterator<char>(f), {}));
        });
        game::DictionaryModel::loadData("en");
        root->createScreens();
        auto* assetsManager = game::Context::assetsManager();
        game::SetupMap* setup = game::Context::setupMap();
        bool loaded = false;
        assetsManager->enqueueAtlases(setup->commonAtlases());
        assetsManager->loadQueue([&](double p) { loaded = loaded || p >= 1; });
        for (int i = 0; i < 300 && !loaded; ++i)
            frames(1.0 / 30);
        setup->onCommonAtlasLoaded();

        Value init = Value::object();
        init.set("level", level);
        init.set("boosters", Value::array());
        Value change = Value::object();
        change.set("screenName", game::GameApp::GAME_SCREEN);
        change.set("initObj", init);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, change);
        root->dispatchEvent(e);

        auto shot = [&](const std::string& name) {
            native.runFrame(1.0 / NativeStage::FRAME_RATE);
            const std::string path = out + "-" + name + ".png";
            if (!native.saveScreenshot(path))
                throw std::runtime_error("cannot write " + path);
            std::printf("%s\n", path.c_str());
        };
        frames(1.5);
        shot("goal");
        frames(2.2);
        auto& screen = *root->gameScreen();
        game::Board* board = screen.game() ? screen.game()->board().get() : nullptr;
        if (!board)
            throw std::runtime_error("no board on the game screen");
        auto at = [&](int r, int c) { return board->localToGlobal({c * 78.0f + 39, r * 78.0f + 39}); };
        auto& touches = native.stage().touchProcessor();
        const int path[][2] = {{3, 2}, {3, 3}, {3, 4}};
        Point p = at(path[0][0], path[0][1]);
        touches.down(0, p.x, p.y);
        for (auto& c : path) {
            p = at(c[0], c[1]);
            touches.move(0, p.x, p.y);
            frames(0.1);
        }
        shot("trace");
        touches.up(0, p.x, p.y);
        frames(3);
        shot("after");
        // zoom=N: the frame's four corners magnified, to check how its pieces meet.
        if (const int zoom = std::stoi(opts.parameter("zoom", "0")); zoom > 1 && screen.game()->frame()) {
            const Rectangle b = screen.game()->frame()->getBounds(root.get());
            const Point corners[] = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x, b.y + b.height},
                                     {b.x + b.width, b.y + b.height}};
            for (int i = 0; i < 4; ++i) {
                root->setScale(static_cast<float>(zoom));
                root->setPosition(native.stage().stageWidth() / 2.0f - corners[i].x * zoom,
                                  native.stage().stageHeight() / 2.0f - corners[i].y * zoom);
                shot("corner" + std::to_string(i));
            }
            root->setScale(1);
            root->setPosition(0, 0);
        }
        const game::GameModel* model = game::Context::gameModel();
        std::printf("score %d, moves left %d, words %zu\n", model->score(), model->movesLeft(),
                    model->spelledWords().size());
        root->dispose();
        native.stage().removeChildren();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gamedemo: %s\n", e.what());
        return 1;
    }
}
