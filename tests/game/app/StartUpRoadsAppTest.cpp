// The roads from launch to the first usable screen, through the app's real start-up over one
// storage folder kept between runs: the packaged configuration pointed at a dev server on a free
// port, the desktop's social network, and the network switched off where a road asks for it.
#include "game/RelaunchAppFixture.h"

#include "core/managers/PopUpManager.h"
#include "game/model/DailyBonusModel.h"
#include "game/view/alerts/OfflineAlert.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/bars/SettingsBar.h"

namespace {

class StartUpRoadsAppTest : public RelaunchAppFixture {};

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
    // The offline retry alert: no connection, try again.
    const std::string offline = game::Context::getLang("alert_serverError_offline");
    ASSERT_NE(offline, "alert_serverError_offline");
    EXPECT_TRUE(std::find(texts.begin(), texts.end(), offline) != texts.end()) << ::testing::PrintToString(texts);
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
        // The switched-off network is a device's without one: the player comes from the storage,
        // nothing from the server (whose init reply would bring the daily bonus).
        EXPECT_FALSE(game::Context::dailyBonusModel()->loaded());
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
