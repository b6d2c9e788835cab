/*
 * Drives the connection dialogs through the shared dispatcher: a test raises an open-panel or
 * open-alert event, fetches the dialog from the pop-up manager, presses a button by calling its
 * action directly and moves time with step(). An event is handled within dispatchEvent, so the
 * dialog can be looked up on the next line. A closed dialog stays listed while it slides out, so
 * checks made before the following step(0.5) see it closing but present, and checks after it see
 * it gone.
 */
#include "game/ShellFixture.h"

#include "core/events/PanelEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/UserModel.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/panels/ConnectingPanel.h"
#include "game/view/panels/WelcomePanel.h"

using game::Context;
using game::OpenAlertEvent;
using game::OpenPanelEvent;
using platform::Value;

class ConnectionDialogsTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // The atlases are named by the setup map that Context holds, so the base set-up has to
        // come first.
        loadAtlases(Context::setupMap()->commonAtlases());
    }
    // Opens the alert the way the app does, with the type and the text key nested under "initObj".
    // The half second lets the slide-in finish, so a test that closes the alert starts from a
    // resting one. The result is null if no alert was opened, which is why callers assert it
    // first.
    std::shared_ptr<game::ServerErrorAlert> openServerError(const char* type, std::function<void()> cb = {})
    {
        Value init = Value::object();
        init.set("type", type);
        init.set("error", "alert_serverError_assets");
        Value data = Value::object();
        data.set("initObj", init);
        OpenAlertEvent e(OpenAlertEvent::SERVER_ERROR_ALERT, data, std::move(cb));
        Context::dispatcher()->dispatchEvent(e);
        step(0.5);
        return popUps().getPanel<game::ServerErrorAlert>();
    }
    void send(const char* type)
    {
        game::UserEvent e(type);
        Context::dispatcher()->dispatchEvent(e);
    }
};

TEST_F(ConnectionDialogsTest, ASimpleErrorsCallbackRunsAtOnceWhileTheAlertStillSlidesOut)
{
    int calls = 0;
    auto alert = openServerError("simpleError", [&] { ++calls; });
    ASSERT_TRUE(alert);
    ASSERT_TRUE(alert->okButton());
    alert->okButton()->action({});
    // No time passes between the press and this check, so the callback ran inside the action
    // itself and did not wait for the slide-out. The alert is still counted for the same reason.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(popUps().panelsNo(), 1);
    EXPECT_TRUE(alert->isClosing());
    alert->close();
    EXPECT_EQ(calls, 1) << "a second close runs nothing";
    step(0.5);
    EXPECT_EQ(popUps().panelsNo(), 0);
    EXPECT_EQ(exits, 0);
}

TEST_F(ConnectionDialogsTest, AFatalErrorHasOkAndEndsTheAppAfterItsCallback)
{
    std::vector<std::string> order;
    // The entry stores the value of exits at the moment the callback runs. "callback:0" followed
    // by exits == 1 therefore proves the order: first the callback, then the end of the app.
    auto alert = openServerError("fatalError", [&] { order.push_back("callback:" + std::to_string(exits)); });
    ASSERT_TRUE(alert && alert->okButton());
    alert->okButton()->action({});
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "callback:0");
    EXPECT_EQ(exits, 1);
}

TEST_F(ConnectionDialogsTest, ConnectingPanelClosesWhenThePlayerIsLoadedAndHearsNothingAfter)
{
    OpenPanelEvent e(OpenPanelEvent::CONNECTING_PANEL);
    Context::dispatcher()->dispatchEvent(e);
    auto panel = popUps().getPanel<game::ConnectingPanel>();
    ASSERT_TRUE(panel && panel->built());
    EXPECT_FALSE(panel->okButton()->visible());
    const float before = panel->spinner()->rotation();
    // Rotation is compared across a quarter of a second to show that the spinner really turns, not
    // just that it is visible.
    step(0.25);
    EXPECT_NE(panel->spinner()->rotation(), before);
    send(game::UserEvent::USER_LOADED);
    step(0.5);
    EXPECT_EQ(popUps().panelsNo(), 0);
    // The test's own pointer keeps the closed panel alive, so its listener and its state can still
    // be examined after it left the list. A listener left behind would let the late failure below
    // turn a closed panel into its error state.
    EXPECT_FALSE(Context::dispatcher()->hasEventListener(game::UserEvent::USER_LOGIN_FAILED, panel.get()));
    send(game::UserEvent::USER_LOGIN_FAILED);
    EXPECT_FALSE(panel->failed());
}

TEST_F(ConnectionDialogsTest, AFailedLoginTurnsTheConnectingPanelIntoItsErrorState)
{
    OpenPanelEvent e(OpenPanelEvent::CONNECTING_PANEL);
    Context::dispatcher()->dispatchEvent(e);
    auto panel = popUps().getPanel<game::ConnectingPanel>();
    send(game::UserEvent::USER_LOGIN_FAILED);
    EXPECT_TRUE(panel->failed());
    EXPECT_FALSE(panel->spinner()->visible());
    EXPECT_TRUE(panel->okButton()->visible());
    EXPECT_EQ(panel->titleField()->text(), Context::getLang("panel_connecting_error_title"));
    step(0.5);
    // Sampled after the failure and compared half a second later: equal values show that the
    // animation has stopped, not merely that the spinner is hidden.
    const float still = panel->spinner()->rotation();
    step(0.5);
    EXPECT_EQ(panel->spinner()->rotation(), still);
    panel->okButton()->action({});
    step(0.5);
    EXPECT_EQ(popUps().panelsNo(), 0);
}

TEST_F(ConnectionDialogsTest, ALoginFailureBeforeThePanelIsBuiltShowsWhenItIsBuilt)
{
    // The failure arrives while the panel announces its creation, before its children exist.
    app->addEventListener(core::PanelEvent::ON_CREATE, [this](platform::Event&) {
        send(game::UserEvent::USER_LOGIN_FAILED);
    }, this);
    OpenPanelEvent e(OpenPanelEvent::CONNECTING_PANEL);
    Context::dispatcher()->dispatchEvent(e);
    // The listener captures this and would send another failure for the next panel created, so it
    // goes as soon as the one panel is open.
    app->removeListenersOf(this);
    auto panel = popUps().getPanel<game::ConnectingPanel>();
    ASSERT_TRUE(panel && panel->built());
    EXPECT_TRUE(panel->failed());
    EXPECT_TRUE(panel->okButton()->visible());
    EXPECT_FALSE(panel->spinner()->visible());
}

TEST_F(ConnectionDialogsTest, WelcomePanelOfflineShowsTheOfflineErrorAboveAndStaysOpen)
{
    reachable = [] { return false; };
    // With the simulator setting off, the reachability function set above decides, and it reports
    // no network.
    game::Context::gameSettings()->mobileSimulator = false;
    OpenPanelEvent e(OpenPanelEvent::WELCOME_PANEL);
    Context::dispatcher()->dispatchEvent(e);
    auto welcome = popUps().getPanel<game::WelcomePanel>();
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(welcome->bonusSupport()) << "not a registered guest";
    welcome->facebookButton()->action({});
    auto alert = popUps().getPanel<game::ServerErrorAlert>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->initObj.get("error").toString(), "alert_serverError_offline");
    EXPECT_FALSE(welcome->isClosing());
}

TEST_F(ConnectionDialogsTest, WelcomePanelOnlineStartsTheLoginAndCloses)
{
    // The guest flag and the bonus are set before the panel opens, because the panel is checked
    // for them as soon as it is there: 500 in the configuration becomes the text "500".
    Context::instance().guestFlag = true;
    Value config = Value::object();
    config.set("MERGE_GUEST_BONUS", 500);
    Context::registerConfig(config);
    int logins = 0;
    // The login is replaced by a counter, so nothing leaves the test. As the counter opens no
    // panel, the connecting panel found at the end comes from the press being handled, not from
    // the login itself.
    Context::userModel()->socialLogin = [&] { ++logins; };
    OpenPanelEvent e(OpenPanelEvent::WELCOME_PANEL);
    Context::dispatcher()->dispatchEvent(e);
    auto welcome = popUps().getPanel<game::WelcomePanel>();
    ASSERT_TRUE(welcome && welcome->bonusSupport() && welcome->coinSymbol());
    EXPECT_EQ(welcome->bonusText()->text(), "500");
    welcome->facebookButton()->action({});
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(welcome->isClosing());
    EXPECT_TRUE(popUps().getPanel<game::ConnectingPanel>()) << "the login opens the connecting panel";
}
