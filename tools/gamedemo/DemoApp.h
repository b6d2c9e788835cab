/*
 * Runs the game without a player: the caller builds a DemoApp, calls loadContent, then moves time
 * on with frames and saves pictures with shot. Nothing here runs on a real clock, as stage time
 * advances only through runFrame. Setup writes to static state of the core, game and platform
 * classes, so two instances in one process would share and overwrite it.
 */
#pragma once

#include "core/managers/AssetsManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/Random.h"
#include "game/controller/Context.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/DictionaryModel.h"
#include "game/view/GameApp.h"
#include "platform/app/NativeStage.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/FontRegistry.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

// The app of the headless demos: the native stage, a silent sound device, the locator over
// in-memory storage, then the built game data, the English word list, the screens and the common
// atlases.
class DemoApp {
public:
    // prepare is called inside native's initializer because its settings must be in place before
    // the stage is constructed.
    DemoApp(const platform::LaunchOptions& opts, const std::string& assets)
        : assets_(assets), native(prepare(opts, assets)), audio(native.clock())
    {
        // Copied before GameApp is created, so code run by its constructor already finds the real
        // stage size.
        core::AlignUtil::STAGE_WIDTH = native.stage().stageWidth();
        core::AlignUtil::STAGE_HEIGHT = native.stage().stageHeight();
        game::Context::Machine machine;
        // The machine takes plain pointers to members of this object, which must therefore stay at
        // one address while the game runs.
        machine.nativeStage = &native;
        machine.audio = &audio;
        // Loading is left to loadContent, which reads the files itself.
        machine.startLoading = false;
        machine.makeStorage = [] { return std::make_unique<core::StorageManager>(); };
        root = std::make_shared<game::GameApp>(machine);
        native.stage().addChild(root);
    }
    ~DemoApp()
    {
        // Done here, while native and audio still exist; the members are destroyed only after this
        // body.
        root->dispose();
        native.stage().removeChildren();
    }

    // Rounds up to whole frames: at a rate of 60, 0.04 seconds would run 3. Zero or less runs
    // none.
    void frames(double seconds)
    {
        for (double t = 0; t < seconds; t += 1.0 / platform::NativeStage::FRAME_RATE)
            native.runFrame(1.0 / platform::NativeStage::FRAME_RATE);
    }

    void shot(const std::string& path)
    {
        // Draws changes made since the last frame; each picture therefore also moves time on by
        // one frame.
        native.runFrame(1.0 / platform::NativeStage::FRAME_RATE);
        if (!native.saveScreenshot(path))
            throw std::runtime_error("cannot write " + path);
        std::printf("%s\n", path.c_str());
    }

    // Call once after construction. The order matters: game data and words come first, then the
    // screens, then the atlases.
    void loadContent()
    {
        std::ifstream in(assets_ + "/mobileData.bin", std::ios::binary);
        const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
        const platform::Value data = game::LoadController::decodeGameData(bytes);
        // The stream is not tested on its own; the decoded value being an object is what decides.
        if (!data.isObject())
            throw std::runtime_error("cannot read " + assets_ + "/mobileData.bin");
        game::Context::loadController()->applyGameData(data);
        game::DictionaryModel::setDictionaryFiles({{"en", assets_ + "/en_dict.bin"}});
        // Set before loadData, which needs it. It reads the file on the spot and calls done or
        // fail before returning, so no frames have to pass.
        game::DictionaryModel::setLoader([](const std::string& path, auto done, auto fail) {
            std::ifstream f(path, std::ios::binary);
            if (!f)
                return fail("cannot read " + path);
            done(platform::Bytes(std::istreambuf_iterator<char>(f), {}));
        });
        game::DictionaryModel::loadData("en");
        root->createScreens();
        auto* assetsManager = game::Context::assetsManager();
        game::SetupMap* setup = game::Context::setupMap();
        bool loaded = false;
        assetsManager->enqueueAtlases(setup->commonAtlases());
        // The flag stays set once progress has reached 1. Frames are run meanwhile so that loading
        // can proceed, for at most 300 steps of 1/30 second, about 10 seconds of stage time.
        assetsManager->loadQueue([&](double p) { loaded = loaded || p >= 1; });
        for (int i = 0; i < 300 && !loaded; ++i)
            frames(1.0 / 30);
        setup->onCommonAtlasLoaded();
    }

private:
    std::string assets_;

    // Runs before the stage exists: the environment, the asset folder, the fonts, the seed.
    static const platform::LaunchOptions& prepare(const platform::LaunchOptions& opts, const std::string& assets)
    {
        game::Context::registerEnvironment(game::Context::MOBILE_ENVIRONMENT);
        core::AssetsManager::ASSETS_ROOT = assets;
        // The bold file is registered twice, as the bold face of "Merge Pro" and as a family of
        // its own, so text may ask for it either way.
        platform::FontRegistry::registerTtf("Merge Pro", assets + "/fonts/MergePro.ttf",
                                            assets + "/fonts/MergePro-Bold.ttf");
        platform::FontRegistry::registerTtf("Merge Pro Bold", assets + "/fonts/MergePro-Bold.ttf");
        // A fixed seed makes the random draws repeat from run to run.
        core::Random::seed(7);
        return opts;
    }

public:
    // Declaration order is construction order: audio takes native's clock, so native must stay
    // above it.
    platform::NativeStage native;
    platform::FakeAudioBackend audio;
    game::spGameApp root;
};
