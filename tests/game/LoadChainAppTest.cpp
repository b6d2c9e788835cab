#include "SocialAppFixture.h"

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
