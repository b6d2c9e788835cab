#pragma once

// The app over one storage folder kept between runs, as a device keeps its files: launched
// through the real start-up against a dev server, with the desktop's social network and a network
// switch.
#include "game/SocialAppFixture.h"

#include "core/managers/MobileStorageManager.h"
#include "core/managers/ScreensManager.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "platform/storage/MemoryProtectedStore.h"

class RelaunchAppFixture : public LoadChainAppTest {
protected:
    platform::SimulatedSocialBridge social{game::BuildKeys::DEV_TEST_FBID, game::BuildKeys::DEV_TEST_TOKEN,
                                           juggler};
    std::filesystem::path storeDir = testsupport::makeTempDir("roads-");
    std::vector<std::filesystem::path> usedDirs{storeDir};
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    bool online = true;
    std::vector<std::string> screenChanges;
    std::vector<std::string> alertTypes;

    RelaunchAppFixture()
    {
        machineSetup = [this](game::Context::Machine& m) {
            m.social = &social;
            m.networkSwitch = true;
            m.restoreSocialSession = [this](const std::string& id, bool kept) { social.restoreSession(id, kept); };
            m.makeStorage = [this] {
                auto s = std::make_unique<core::MobileStorageManager>(game::SetupMap::STORAGE_NAME, storeDir, secrets);
                storage = s.get();
                return s;
            };
            m.reachability = [this] { return online; };
        };
    }
    ~RelaunchAppFixture() override
    {
        std::error_code ec;
        for (const auto& dir : usedDirs)
            std::filesystem::remove_all(dir, ec);
    }
    // The next run starts on a device that has never run the game.
    void newDevice()
    {
        storeDir = testsupport::makeTempDir("roads-");
        usedDirs.push_back(storeDir);
    }
    void TearDown() override
    {
        if (game::Context::hasInstance() && game::Context::dispatcher())
            game::Context::dispatcher()->removeListenersOf(this);
        LoadChainAppTest::TearDown();
    }

    // A new server for each device of a test: the assets pointing at the last one go.
    void useServer(const testsupport::DevServerProcess& server)
    {
        std::error_code ec;
        if (!assets.empty())
            std::filesystem::remove_all(assets, ec);
        LoadChainAppTest::useServer(server);
    }

    // The app ends; its storage folder stays.
    void quit()
    {
        if (!app)
            return;
        game::Context::dispatcher()->removeListenersOf(this);
        ShellFixture::TearDown();
    }
    // A new run of the app over the same storage folder, up to its loading chain.
    void launch(bool restart = true)
    {
        if (restart)
            quit();
        // The new run reads the same configuration, the one that names the test's server.
        if (!app)
            start(768, 1024);
        screenChanges.clear();
        alertTypes.clear();
        auto* d = game::Context::dispatcher();
        d->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this,
                                 [this](core::ScreenEvent& e) { screenChanges.push_back(e.screenName.value_or("")); });
        for (const char* type : {game::OpenAlertEvent::OFFLINE_ALERT, game::OpenAlertEvent::SERVER_ERROR_ALERT})
            d->addEventListener(type, [this](platform::Event& e) { alertTypes.push_back(e.type()); }, this);
        game::Context::loadController()->initLoadingChain();
    }

    static game::StartScreen* startScreen() { return game::Context::root()->startScreen().get(); }
    static bool onScreen(const std::string& name)
    {
        return game::Context::screensManager()->currentScreenName() == std::optional<std::string>(name);
    }
    // The start screen offering Play, with the player loaded.
    bool startButtonsShown()
    {
        return run([] {
            auto* s = startScreen();
            return onScreen("startScreen") && s && s->playButton() && s->playButton()->visible() &&
                   game::Context::userModel()->user();
        });
    }
    bool mapShown()
    {
        return run([] {
            auto* m = game::Context::root()->mapScreen().get();
            return onScreen("mapScreen") && m && m->map() && m->map()->visible();
        });
    }
    bool wentIntoALevel() const
    {
        return std::count(screenChanges.begin(), screenChanges.end(), std::string("gameScreen")) > 0;
    }
    // Level 1 won, and the server told.
    void winLevelOne(testsupport::DevServerProcess& server)
    {
        game::UserModel& user = *game::Context::userModel();
        user.setCurrentLevel(1);
        user.saveUserScore(900, 2, 0);
        ASSERT_TRUE(run([&] { return !server.calls(*user.userId()).empty(); }));
    }
};
