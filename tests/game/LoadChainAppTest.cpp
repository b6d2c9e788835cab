#include "shell/ShellFixture.h"

#include "core/managers/StorageManager.h"
#include "core/events/ScreenEvent.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "game/controller/BuildKeys.h"
#include "game/controller/CallsMap.h"
#include "game/controller/MobileLoadController.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/HelpersModel.h"
#include "game/model/LivesModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/StartScreen.h"
#include "platform/anim/Juggler.h"
#include "platform/display/TextField.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/net/HttpClient.h"
#include "support/AppAssets.h"
#include "support/DevServerProcess.h"

#include <algorithm>
#include <fstream>

using testsupport::assetsFor;

namespace {

// Every text shown under a display object.
void collectTexts(const platform::DisplayObject* o, std::vector<std::string>& out)
{
    if (auto* t = dynamic_cast<const platform::TextField*>(o))
        out.push_back(t->text());
    if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(o))
        for (const auto& child : c->children())
            collectTexts(child.get(), out);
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
        // The login reply named the test server's log endpoint.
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

TEST_F(LoadChainAppTest, PlayerModelsReadTheGameDatasConfigAndTheBoosterCatalogueThroughTheStartUp)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    assets = assetsFor(server.base());
    core::AssetsManager::ASSETS_ROOT = assets.string();
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");
    game::MobileLoadController loader;
    loader.initLoadingChain();
    auto screen = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return screen() && screen()->playButton() && game::Context::userModel()->user(); }));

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
    core::AssetsManager::ASSETS_ROOT = assets.string();
    ASSERT_EQ(game::SetupMap::loadSettings(""), "");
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
