#pragma once

#include "core/managers/AssetsManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/StorageManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/TimerUtil.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/Context.h"
#include "game/controller/EventsMap.h"
#include "game/controller/LoadController.h"
#include "game/controller/SetupMap.h"
#include "game/model/DictionaryModel.h"
#include "game/view/GameApp.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/FakeAudioBackend.h"
#include "platform/display/Stage.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The build's packaged game data, applied to the running locator as the loading chain applies it
// (after the change, when one is given).
inline void applyPackagedGameData(const std::function<void(platform::Value& data)>& change = {})
{
    const std::string file = std::string(WORDGAME_BINARY_DIR) + "/assets/mobileData.bin";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << "no built game data at " << file;
    const platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    platform::Value data = game::LoadController::decodeGameData(bytes);
    ASSERT_TRUE(data.isObject());
    if (change)
        change(data);
    game::Context::loadController()->applyGameData(data);
}

// Whether a touch that hits `hit` reaches `object`: the object itself or one of its parts.
inline bool hitReaches(const platform::DisplayObject* hit, const platform::DisplayObject* object)
{
    for (const platform::DisplayObject* o = hit; o; o = o->parent())
        if (o == object)
            return true;
    return false;
}

// The app on a design stage with the null drawing, in-memory storage, a silent sound device and
// the fixture's juggler stepped by hand. Loading does not start; atlases load on request.
class ShellFixture : public ::testing::Test {
protected:
    // The app's frame juggler; it outlives each app life and is emptied when one ends.
    platform::Juggler juggler;
    platform::ManualClock audioClock;
    platform::FakeAudioBackend audio{audioClock};
    platform::spStage stage;
    game::spGameApp app;
    core::StorageManager* storage = nullptr;
    int exits = 0;
    std::vector<std::string> logLines;
    std::function<bool()> reachable;
    // Fills in what a test adds to the device (bridges), before the app is made.
    std::function<void(game::Context::Machine&)> machineSetup;
    // The settings' keys the next app starts with (the development keys unless a test reads its own).
    game::BuildKeys keys;
    // The stage the app stands on (a headless window's, to take pictures); empty: the null drawing.
    std::function<platform::spStage(int w, int h)> makeStage;

    void SetUp() override { start(768, 1024); }

    // The game's files of this app and the ones started after it: the packaged assets unless a
    // test names its own folder.
    std::string assetsRoot = std::string(WORDGAME_BINARY_DIR) + "/assets";
    // The folder every app of the test is handed: a link of the test's own to assetsRoot. An app's
    // settings never change once it is made, so a test changes what its folder holds instead.
    std::string assetsFolder()
    {
        if (!assetsDir_)
            linkAssets();
        return (assetsDir_->path() / "assets").string();
    }
    // The running app and the ones started after it read that folder's files from now on.
    void useAssets(const std::string& root)
    {
        assetsRoot = root;
        linkAssets();
    }

    // The running app's word lists (the locator's).
    static game::DictionaryModel& dictionary() { return *game::Context::dictionaryModel(); }

    void start(int w, int h)
    {
        stage = makeStage ? makeStage(w, h) : std::make_shared<platform::Stage>(w, h);
        linkAssets();
        game::Context::Machine m;
        m.assets.root = assetsFolder();
        m.stage = stage.get();
        m.juggler = &juggler;
        m.audio = &audio;
        m.makeStorage = [this] {
            auto s = std::make_unique<core::StorageManager>();
            storage = s.get();
            return s;
        };
        m.exitApp = [this] { ++exits; };
        m.reachability = [this] { return reachable ? reachable() : true; };
        m.startLoading = false;
        m.keys = keys;
        if (machineSetup)
            machineSetup(m);
        app = std::make_shared<game::GameApp>(m);
        stage->addChild(app);
        if (game::EventsMap* router = game::Context::eventsMap())
            router->debugLog = [this](const std::string& line) { logLines.push_back(line); };
    }

    void TearDown() override
    {
        if (!app)
            return;
        // Dialogs still open hold delayed calls on the fixture's juggler; none may reach the next test.
        if (game::Context::hasInstance() && game::Context::popUpManager())
            for (const auto& panel : std::vector(popUps().panels()))
                panel->dispose();
        app->dispose();
        stage->removeChildren();
        app.reset();
        platform::DisplayObject::flushDisposals();
        juggler.purge();
    }

    // Steps the juggler in frames of 1/30 s.
    void step(double seconds)
    {
        const int frames = static_cast<int>(seconds * 30 + 0.5);
        for (int i = 0; i < frames; ++i) {
            juggler.advanceTime(1.0 / 30);
            platform::DisplayObject::flushDisposals();
        }
    }

    void loadAtlases(const std::vector<core::AssetsManager::AtlasDescriptor>& atlases)
    {
        auto* assets = game::Context::assetsManager();
        assets->enqueueAtlases(atlases);
        bool done = false;
        assets->loadQueue([&done](double p) { done = done || p >= 1; });
        for (int i = 0; i < 60 && !done; ++i)
            step(1.0 / 30);
        ASSERT_TRUE(done);
    }

    core::PopUpManager& popUps() { return *game::Context::popUpManager(); }

private:
    std::optional<testsupport::TestDir> assetsDir_;

    // Points the link at assetsRoot; the new link takes the old one's place in one step, so the
    // folder is never missing in between.
    void linkAssets()
    {
        if (!assetsDir_)
            assetsDir_.emplace();
        const auto link = assetsDir_->path() / "assets";
        const auto next = assetsDir_->path() / "assets.next";
        std::error_code ec;
        std::filesystem::remove(next, ec);
        std::filesystem::create_directory_symlink(std::filesystem::absolute(assetsRoot), next);
        std::filesystem::rename(next, link);
    }
};
