#include "shell/ShellFixture.h"

#include "core/managers/MobileStorageManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/StorageManager.h"
#include "core/events/ScreenEvent.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/UserModel.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/StartScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/MemoryProtectedStore.h"
#include "support/DevServerProcess.h"

#include <fstream>

namespace {

// The packaged assets with a configuration that points at the test's dev server (written, as the
// packaged one is, with a trailing slash).
std::filesystem::path assetsFor(const std::string& apiPath)
{
    const std::filesystem::path built = std::filesystem::path(WORDGAME_BINARY_DIR) / "assets";
    const std::filesystem::path dir = testsupport::makeTempDir("chainapp-");
    for (const auto& entry : std::filesystem::directory_iterator(built))
        if (entry.path().filename() != "config.json")
            std::filesystem::create_symlink(entry.path(), dir / entry.path().filename());
    std::ofstream(dir / "config.json") << "{\"apiPath\": \"" << apiPath << "/"
                                       << "\", \"dataRev\": 45, \"contactUsMail\": \"help@example.com\"}";
    return dir;
}

} // namespace

class LoadChainAppTest : public ShellFixture {
protected:
    std::filesystem::path assets;

    void TearDown() override
    {
        ShellFixture::TearDown();
        // The locator's settings outlive it; the dispatcher they name is gone.
        core::RemoteService::GLOBAL_ERROR_DISPATCHER = nullptr;
        core::RemoteService::GUEST_GETTER = nullptr;
        core::RemoteService::SERVICES_GATEWAY.reset();
        game::CallsMap::STATS_ENDPOINT.reset();
        // The login reply names the remote log; a later test must not post to this server.
        core::LogUtil::REMOTE_LOGGING_ENDPOINT.reset();
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }

    template <typename Pred>
    bool run(Pred done, int frames = 3000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            platform::HttpClient::shared().waitAndPoll(2);
            step(1.0 / 30);
        }
        return done();
    }
};

TEST_F(LoadChainAppTest, NewPlayerIsLoggedInAsAGuestAndSeesTheStartScreensButtons)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    // The development keys, the dev server's own.
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");

    // The chain on the app's own locator, models and views.
    game::MobileLoadController loader;
    loader.initLoadingChain();
    auto screen = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return screen() && screen()->playButton() && game::Context::userModel()->user(); }));

    const game::UserModel& user = *game::Context::userModel();
    ASSERT_TRUE(user.userId());
    EXPECT_NE(*user.userId(), "unidentified");
    EXPECT_EQ(storage->activeUser(), *user.userId());
    EXPECT_EQ(server.posts("/initMobiGuest").size(), 1u);
    EXPECT_TRUE(loader.gameDataLoaded());
    EXPECT_TRUE(game::Context::config().isObject());
    EXPECT_EQ(user.coins(), 500);
    EXPECT_TRUE(user.isNew());
}

// The app with the desktop's social network and network switch, as the simulator runs it.
class SocialLoginAppTest : public LoadChainAppTest {
protected:
    platform::SimulatedSocialBridge social{game::BuildKeys::DEV_TEST_FBID, game::BuildKeys::DEV_TEST_TOKEN,
                                           platform::Juggler::main()};
    std::vector<std::string> screenChanges;
    std::vector<platform::Value> alerts;
    std::vector<std::string> restored;

    SocialLoginAppTest()
    {
        machineSetup = [this](game::Context::Machine& m) {
            m.social = &social;
            m.networkSwitch = true;
            // As the simulator keeps it: the network still holds the login of the test account.
            m.restoreSocialSession = [this](const std::string& id) {
                restored.push_back(id);
                social.setSessionValid(id == game::BuildKeys::DEV_TEST_FBID);
            };
        };
    }

    game::MobileLoadController& startChain()
    {
        auto* d = game::Context::dispatcher();
        d->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [this](core::ScreenEvent& e) {
            screenChanges.push_back(e.screenName.value_or(""));
        });
        d->on<game::OpenAlertEvent>(game::OpenAlertEvent::SERVER_ERROR_ALERT, this,
                                    [this](game::OpenAlertEvent& e) { alerts.push_back(e.initObj); });
        auto* loader = dynamic_cast<game::MobileLoadController*>(game::Context::loadController());
        loader->initLoadingChain();
        return *loader;
    }
};

TEST_F(SocialLoginAppTest, ConnectMergesTheGuestThenLogsInAsTheSocialPlayerAndMovesOn)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");

    startChain();
    auto screen = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return screen() && screen()->facebookButton() && game::Context::userModel()->user(); }));
    ASSERT_EQ(server.posts("/initMobiGuest").size(), 1u);
    for (const std::string& name : screenChanges)
        EXPECT_EQ(name, "startScreen") << "a guest waits on the start screen's buttons";
    screenChanges.clear();
    const std::string guestId = game::Context::userModel()->userId().value_or("");
    ASSERT_FALSE(guestId.empty());

    screen()->facebookButton()->action({});
    run([] { return false; }, 15);
    EXPECT_TRUE(server.posts("/initMobi").empty()) << "the network answers after its delay";

    ASSERT_TRUE(run([&] { return !server.posts("/initMobi").empty() && !screenChanges.empty(); }));
    const auto merges = server.posts("/mergeGuestToFb");
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0]["guestId"], guestId);
    EXPECT_EQ(merges[0]["userId"], game::BuildKeys::DEV_TEST_FBID);
    const auto logins = server.posts("/initMobi");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["userId"], game::BuildKeys::DEV_TEST_FBID);

    const game::UserModel& user = *game::Context::userModel();
    EXPECT_EQ(user.userId(), core::OptString(game::BuildKeys::DEV_TEST_FBID));
    EXPECT_EQ(user.token(), core::OptString(game::BuildKeys::DEV_TEST_TOKEN));
    EXPECT_EQ(storage->activeUser(), game::BuildKeys::DEV_TEST_FBID);
    EXPECT_TRUE(game::Context::isFBConnected());
    // A connected player skips the buttons: a new one goes straight into the first level.
    EXPECT_EQ(screenChanges.back(), game::GameApp::GAME_SCREEN);
    for (const std::string& line : social.log())
        EXPECT_EQ(line.find(game::BuildKeys::DEV_TEST_TOKEN), std::string::npos);
}

TEST_F(SocialLoginAppTest, SwitchedOffNetworkOnAFirstStartRaisesTheOfflineAlertWithoutCallingTheServer)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");
    reachable = [] { return false; };

    startChain();
    ASSERT_TRUE(run([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0].get("error").toString(), "alert_serverError_offline");
    EXPECT_TRUE(server.posts("/initMobiGuest").empty());
    EXPECT_TRUE(server.posts("/initMobi").empty());
    EXPECT_FALSE(game::Context::isOnline());
}

TEST_F(SocialLoginAppTest, AStoredSocialPlayerWithAKeptLoginGoesOnAsThatUserWithoutAGuestLogin)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");
    // As a later start finds it: the account of the last run is active and the network kept its login.
    storage->setActiveUser(game::BuildKeys::DEV_TEST_FBID);

    startChain();
    ASSERT_TRUE(run([&] { return !server.posts("/initMobi").empty() && game::Context::userModel()->user(); }));
    EXPECT_EQ(restored, std::vector<std::string>{game::BuildKeys::DEV_TEST_FBID});
    EXPECT_TRUE(server.posts("/initMobiGuest").empty());
    EXPECT_EQ(server.posts("/initMobi").at(0)["userId"], game::BuildKeys::DEV_TEST_FBID);
    EXPECT_EQ(game::Context::userModel()->token(), core::OptString(game::BuildKeys::DEV_TEST_TOKEN));
    EXPECT_TRUE(game::Context::isFBConnected());
}

// Two runs of the app over one storage folder: the first as a new guest who finishes level 1 and
// quits, the second as that returning player, online or without a network.
class ReturningPlayerAppTest : public LoadChainAppTest {
protected:
    std::filesystem::path storeDir = testsupport::makeTempDir("returning-");
    std::shared_ptr<platform::MemoryProtectedStore> secrets = std::make_shared<platform::MemoryProtectedStore>();
    bool online = true;

    ReturningPlayerAppTest()
    {
        machineSetup = [this](game::Context::Machine& m) {
            m.makeStorage = [this] {
                auto s = std::make_unique<core::MobileStorageManager>(game::SetupMap::STORAGE_NAME, storeDir, secrets);
                storage = s.get();
                return s;
            };
            m.reachability = [this] { return online; };
            // As the simulator's network switch turns it: the views see the network gone too.
            m.networkSwitch = true;
        };
    }
    ~ReturningPlayerAppTest() override
    {
        std::error_code ec;
        std::filesystem::remove_all(storeDir, ec);
    }

    void restartApp()
    {
        ShellFixture::TearDown();
        platform::Juggler::main().purge();
        start(768, 1024);
    }

    // From the loading chain to the start screen's Play button, and Play.
    void playFromTheStart()
    {
        game::Context::loadController()->initLoadingChain();
        auto screen = [] { return game::Context::root()->startScreen(); };
        ASSERT_TRUE(run([&] {
            return screen() && game::Context::userModel()->user() &&
                   (game::Context::screensManager()->currentScreenName() == std::optional<std::string>("mapScreen") ||
                    (screen()->playButton() && screen()->playButton()->visible()));
        }));
        if (game::Context::screensManager()->currentScreenName() != std::optional<std::string>("mapScreen"))
            screen()->onPlay();
    }

    bool mapShown()
    {
        return run([] {
            auto* mapScreen = game::Context::root()->mapScreen().get();
            return game::Context::screensManager()->currentScreenName() == std::optional<std::string>("mapScreen") &&
                   mapScreen && mapScreen->map() && mapScreen->map()->visible();
        });
    }
};

TEST_F(ReturningPlayerAppTest, PlayAndAnOfflineStartBothLandOnTheMapAtTheNextLevel)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");

    // A new guest: Play leads into level 1 (through the language panel); the level is won.
    game::Context::loadController()->initLoadingChain();
    ASSERT_TRUE(run([] { return game::Context::root()->startScreen() && game::Context::root()->startScreen()->playButton() &&
                               game::Context::userModel()->user(); }));
    game::UserModel& first = *game::Context::userModel();
    ASSERT_TRUE(first.isNew());
    first.setCurrentLevel(1);
    first.saveUserScore(900, 2, 0);
    ASSERT_TRUE(run([&] { return !server.calls(*first.userId()).empty(); }));

    // The returning player online: Play shows the map with the marker on level 2.
    restartApp();
    playFromTheStart();
    ASSERT_TRUE(mapShown());
    game::MapScreen& map = *game::Context::root()->mapScreen();
    EXPECT_FALSE(game::Context::userModel()->isNew());
    EXPECT_EQ(map.map()->currentLevel(), map.map()->mapLevels().at(2).get());
    EXPECT_TRUE(map.map()->mapLevels().at(1)->stars());
    EXPECT_FALSE(map.map()->mapLevels().at(3)->active());

    // Without a network the known player goes straight on to the same map.
    online = false;
    restartApp();
    playFromTheStart();
    ASSERT_TRUE(mapShown());
    EXPECT_EQ(game::Context::userModel()->nextLevel(), 2);
    EXPECT_TRUE(game::Context::root()->mapScreen()->offlineIcon()->visible());
}
