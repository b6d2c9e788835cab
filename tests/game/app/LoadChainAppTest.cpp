#include "game/SocialAppFixture.h"

#include "core/utils/DisplayUtil.h"
#include "game/model/DictionaryModel.h"
#include "core/managers/MobileStorageManager.h"
#include "core/managers/ScreensManager.h"
#include "core/service/RemoteService.h"
#include "game/view/screens/MapScreen.h"
#include "platform/net/Md5.h"
#include "platform/storage/MemoryProtectedStore.h"

TEST_F(LoadChainAppTest, NewPlayerIsLoggedInAsAGuestAndSeesTheStartScreensButtons)
{
    testsupport::DevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useServer(server));

    // The chain on the app's own locator, models and views.
    game::MobileLoadController loader;
    loader.initLoadingChain();
    ASSERT_TRUE(run(startScreenReady));

    const game::UserModel& user = *game::Context::userModel();
    ASSERT_TRUE(user.userId());
    EXPECT_NE(*user.userId(), "unidentified");
    EXPECT_EQ(storage->activeUser(), *user.userId());
    EXPECT_EQ(server.posts("/initMobiGuest").size(), 1u);
    // The login form carries the desktop stand-in's details.
    const auto login = server.posts("/initMobiGuest").at(0);
    EXPECT_FALSE(login["os"].get<std::string>().empty()) << login.dump();
    EXPECT_EQ(login["manufacturer"], core::DisplayUtil::DESKTOP_MANUFACTURER);
    EXPECT_EQ(login["model"], core::DisplayUtil::DESKTOP_MODEL);
    EXPECT_TRUE(loader.gameDataLoaded());
    EXPECT_TRUE(game::Context::config().isObject());
    EXPECT_EQ(user.coins(), 500);
    EXPECT_TRUE(user.isNew());
}

// A player's frames that have time left take more of the start-up's loads: its pictures and its
// word list come in over a fraction of the frames that they take a share at a time.
TEST_F(LoadChainAppTest, FramesWithTimeLeftTakeMoreOfTheStartUpsLoads)
{
    testsupport::DevServerProcess server;
    auto loadingFrames = [&] {
        useServer(server);
        game::MobileLoadController loader;
        loader.initLoadingChain();
        int frames = 0;
        auto loading = [] { return game::Context::assetsManager()->isLoading() || dictionary().loading(); };
        EXPECT_TRUE(run([&] {
            frames += loading() ? 1 : 0;
            return startScreenReady() && !loading();
        }));
        return frames;
    };
    const int counted = loadingFrames();
    // The same start-up of a new guest again, each frame with time left.
    LoadChainAppTest::TearDown();
    int asked = 0;
    machineSetup = [&asked](game::Context::Machine& m) {
        m.frameHasTimeLeft = [&asked] {
            ++asked;
            return true;
        };
    };
    start(768, 1024);
    const int timed = loadingFrames();
    EXPECT_GT(asked, 0);
    EXPECT_GT(counted, 10);
    EXPECT_LT(timed * 3, counted) << timed << " frames with time left, " << counted << " a share at a time";
}

TEST_F(LoadChainAppTest, PlayerModelsReadTheGameDatasConfigAndTheBoosterCatalogueThroughTheStartUp)
{
    testsupport::DevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    game::MobileLoadController loader;
    loader.initLoadingChain();
    ASSERT_TRUE(run(startScreenReady));

    // Lives refill by the packaged FREE_LIFE_TIME (1800 s): a life taken comes back in time.
    game::LivesModel& lives = *game::Context::livesModel();
    const int full = lives.fullLives();
    lives.removeLife();
    EXPECT_EQ(lives.fullLives(), full - 1);
    EXPECT_TRUE(lives.isTimerRunning());
    EXPECT_NEAR(lives.timeToNextLife(), 1800, 5);
    // Rating pays the packaged RATE_PANEL_BONUS.
    game::UserModel& user = *game::Context::userModel();
    const int coins = user.coins();
    ASSERT_TRUE(user.rateGame());
    EXPECT_EQ(user.coins(), coins + 100);

    // The booster catalogue of the packaged game data, merged with the server's inventory.
    game::HelpersModel& helpers = *game::Context::helpersModel();
    ASSERT_NE(helpers.getHelper("smash"), nullptr);
    EXPECT_EQ(helpers.getHelper("smash")->cost, 60);
    EXPECT_EQ(helpers.inGameHelpers().size(), 5u);
    EXPECT_EQ(helpers.preLevelHelpers().size(), 5u);
    EXPECT_GT(helpers.cooldownFor("shuffle"), 0);
    EXPECT_TRUE(storage->getUserData().get("helpers").isArray());
}

TEST_F(LoadChainAppTest, ABrokenConfigFileShowsTheFatalAlertWithItsTexts)
{
    assets = assetsFor("http://127.0.0.1:1");
    std::ofstream(assets / "config.json", std::ios::trunc) << "{\"apiPath\": ";
    useAssets(assets.string());
    ASSERT_EQ(readSettings(""), "");
    game::MobileLoadController loader;
    loader.initLoadingChain();
    std::vector<std::string> texts;
    auto shown = [&] {
        texts.clear();
        collectTexts(game::Context::root(), texts);
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& t) { return t.find("could not be loaded") != std::string::npos; });
    };
    ASSERT_TRUE(run(shown, 300)) << ::testing::PrintToString(texts);
    for (const auto& t : texts)
        EXPECT_EQ(t.find("alert_"), std::string::npos) << "a text key shown as it is: " << t;
}

// The app with the desktop's social network and network switch, as the simulator runs it.
TEST_F(SocialLoginAppTest, ConnectMergesTheGuestThenLogsInAsTheSocialPlayerAndMovesOn)
{
    testsupport::DevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useServer(server));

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
    ASSERT_NO_FATAL_FAILURE(useServer(server));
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
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    keptSocialLogin();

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
    // The storage folders of earlier devices, gone with the fixture as the last one is.
    std::vector<std::filesystem::path> formerStoreDirs;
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
        for (const auto& d : formerStoreDirs)
            std::filesystem::remove_all(d, ec);
    }

    // The next start is on another device: a new storage folder and protected store.
    void onAnotherDevice(const std::string& prefix)
    {
        formerStoreDirs.push_back(storeDir);
        storeDir = testsupport::makeTempDir(prefix);
        secrets = std::make_shared<platform::MemoryProtectedStore>();
    }

    void restartApp()
    {
        ShellFixture::TearDown();
        // The next start talks to the same server as the last (the fixture's assets folder).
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
    ASSERT_NO_FATAL_FAILURE(useServer(server));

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

TEST_F(ReturningPlayerAppTest, AReturningGuestProvesItsIdAndAnotherDeviceNamingItIsRefused)
{
    testsupport::DevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    game::Context::loadController()->initLoadingChain();
    ASSERT_TRUE(run(startScreenReady));
    const std::string id = game::Context::userModel()->userId().value_or("");
    const std::string password = storage->getUserData().get("password").toString();
    ASSERT_FALSE(password.empty());
    // The record on the server changes while the game is away; only an answered login brings it.
    ASSERT_TRUE(server.request("POST", "/changeLocale", {{"uid", id}, {"lang_code", "de"}}).ok());

    // The next start sends the id with the password kept since the first, and is answered.
    restartApp();
    game::Context::loadController()->initLoadingChain();
    ASSERT_TRUE(run([] { return startScreenReady() && game::Context::userModel()->locale() == "de"; }));
    auto logins = server.posts("/initMobiGuest");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1]["userId"], id);
    EXPECT_EQ(logins[1]["password"], "md5:" + platform::Md5::hex(password));
    EXPECT_EQ(game::Context::userModel()->userId(), core::OptString(id));

    // Another device whose storage names that guest, without its password: the server refuses it,
    // so the guest's password and record never reach it.
    const std::string coinsBefore = server.request("GET", "/admin/state", {{"userId", id}}).body;
    onAnotherDevice("forger-");
    restartApp();
    storage->setActiveUser(id);
    platform::Value record = platform::Value::object();
    record.set("username", "guest_" + id);
    storage->getUserData().set("userData", record);
    storage->flushData();
    game::Context::loadController()->initLoadingChain();
    ASSERT_TRUE(run([&] { return server.posts("/initMobiGuest").size() == 3 && game::Context::userModel()->user(); }));
    logins = server.posts("/initMobiGuest");
    EXPECT_EQ(logins[2]["userId"], id);
    EXPECT_NE(storage->getUserData().get("password").toString(), password);
    EXPECT_NE(core::RemoteService::PASSWORD().value_or(""), password);
    EXPECT_NE(game::Context::userModel()->locale(), "de");
    EXPECT_EQ(server.request("GET", "/admin/state", {{"userId", id}}).body, coinsBefore);
}
