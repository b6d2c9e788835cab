// The roads from launch to the first usable screen, through the app's real start-up over one
// storage folder kept between runs: the packaged configuration pointed at a dev server on a free
// port, the desktop's social network, and the network switched off where a road asks for it.
#include "game/SocialAppFixture.h"

#include "core/managers/MobileStorageManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "game/view/alerts/OfflineAlert.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/map/Map.h"
#include "game/view/screens/MapScreen.h"
#include "platform/storage/MemoryProtectedStore.h"

namespace {

class StartUpRoadsAppTest : public LoadChainAppTest {
protected:
    platform::SimulatedSocialBridge social{game::BuildKeys::DEV_TEST_FBID, game::BuildKeys::DEV_TEST_TOKEN,
                                           platform::Juggler::main()};
    std::filesystem::path storeDir = testsupport::makeTempDir("roads-");
    std::vector<std::filesystem::path> usedDirs{storeDir};
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    bool online = true;
    std::vector<std::string> screenChanges;
    std::vector<std::string> alertTypes;

    StartUpRoadsAppTest()
    {
        machineSetup = [this](game::Context::Machine& m) {
            m.social = &social;
            m.networkSwitch = true;
            m.restoreSocialSession = [this](const std::string& id) {
                social.setSessionValid(id == game::BuildKeys::DEV_TEST_FBID);
            };
            m.makeStorage = [this] {
                auto s = std::make_unique<core::MobileStorageManager>(game::SetupMap::STORAGE_NAME, storeDir, secrets);
                storage = s.get();
                return s;
            };
            m.reachability = [this] { return online; };
        };
    }
    ~StartUpRoadsAppTest() override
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

    // A new run of the app over the same storage folder, up to its loading chain.
    void launch(bool restart = true)
    {
        if (restart) {
            game::Context::dispatcher()->removeListenersOf(this);
            ShellFixture::TearDown();
            start(768, 1024);
            // The new run reads the same configuration, the one that names the test's server.
            if (!assets.empty())
                core::AssetsManager::ASSETS_ROOT = assets.string();
        }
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

TEST_F(StartUpRoadsAppTest, AConnectedPlayerReachesTheStartScreenAndItsLogOutUntilALevelIsWon)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);

    // A new guest connects from the start screen and goes on into level 1 at once.
    launch(false);
    ASSERT_TRUE(startButtonsShown());
    ASSERT_TRUE(startScreen()->facebookButton() && startScreen()->facebookButton()->visible());
    startScreen()->facebookButton()->action({});
    ASSERT_TRUE(run([&] { return wentIntoALevel(); }));
    ASSERT_TRUE(game::Context::isFBConnected());

    // The next launch, level 1 still not won: the start screen's Play, no Connect, the settings
    // bar that holds the log-out; nothing drops the player into the level.
    launch();
    ASSERT_TRUE(run([] { return game::Context::isFBConnected(); }));
    ASSERT_TRUE(startButtonsShown());
    step(2);
    EXPECT_TRUE(onScreen("startScreen"));
    EXPECT_FALSE(wentIntoALevel());
    EXPECT_TRUE(!startScreen()->facebookButton() || !startScreen()->facebookButton()->visible());
    ASSERT_TRUE(startScreen()->settingsBar());
    EXPECT_TRUE(startScreen()->settingsBar()->visible());
    EXPECT_TRUE(game::Context::userModel()->isNew());

    // Once a level is won the connected player lands on the map at launch.
    winLevelOne(server);
    launch();
    ASSERT_TRUE(mapShown());
    EXPECT_FALSE(wentIntoALevel());
    EXPECT_TRUE(alertTypes.empty());
}

TEST_F(StartUpRoadsAppTest, ANewPlayerOfflineIsToldTheFirstStartNeedsTheNetworkAndGetsInOnceItIsBack)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    online = false;
    launch(false);
    auto alert = [this] { return popUps().getPanel<game::ServerErrorAlert>(); };
    ASSERT_TRUE(run([&] { return alert() != nullptr; }));
    std::vector<std::string> texts;
    collectTexts(alert().get(), texts);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.find("first start") != std::string::npos; }))
        << ::testing::PrintToString(texts);
    EXPECT_TRUE(server.posts("/initMobiGuest").empty());

    // Still offline: OK asks again, with the same message.
    alert()->close();
    ASSERT_TRUE(run([&] { return alertTypes.size() >= 2 && alert() && !alert()->isClosing(); }));
    EXPECT_TRUE(onScreen("startScreen"));

    // Back online: OK logs in as a new guest and the start screen offers Play.
    online = true;
    alert()->close();
    ASSERT_TRUE(startButtonsShown());
    EXPECT_EQ(server.posts("/initMobiGuest").size(), 1u);
}

TEST_F(StartUpRoadsAppTest, AReturningGuestOfflineIsToldSoOnTheScreenItLandsOn)
{
    struct Case {
        bool wonALevel;
        const char* lands; // the screen the offline launch ends on
    };
    for (const Case& c : {Case{false, "startScreen"}, Case{true, "mapScreen"}}) {
        SCOPED_TRACE(c.lands);
        newDevice();
        testsupport::DevServerProcess server;
        ASSERT_TRUE(server.running());
        useServer(server);
        online = true;
        launch();
        ASSERT_TRUE(startButtonsShown());
        const std::string guest = game::Context::userModel()->userId().value_or("");
        if (c.wonALevel)
            winLevelOne(server);

        online = false;
        launch();
        if (std::string(c.lands) == "mapScreen") {
            ASSERT_TRUE(mapShown());
            EXPECT_TRUE(game::Context::root()->mapScreen()->offlineIcon()->visible());
        } else {
            ASSERT_TRUE(startButtonsShown());
        }
        EXPECT_FALSE(wentIntoALevel());
        EXPECT_EQ(game::Context::userModel()->userId().value_or(""), guest);
        // The player is told, once, over the screen they landed on.
        auto offline = [this] { return popUps().getPanel<game::OfflineAlert>(); };
        ASSERT_TRUE(run([&] { return offline() != nullptr; }, 300));
        step(1);
        EXPECT_TRUE(onScreen(c.lands));
        EXPECT_EQ(std::count(alertTypes.begin(), alertTypes.end(), std::string("offlineAlert")), 1);
        offline()->close();
        ASSERT_TRUE(run([&] { return offline() == nullptr; }, 300));
        EXPECT_TRUE(onScreen(c.lands));
    }
}

} // namespace
