/*
 * Checks how requests sent to the dispatcher become dialogs: EventsMap finds the route of the
 * event type, and the route names a class whose registered factory makes the dialog for the pop-up
 * manager. raiseAlert and raisePanel send the requests, and listed() counts what arrived,
 * including dialogs that are still sliding out. Because of that, tests about repeated alerts need
 * a step() after close() before the class counts as gone. Service errors and screen changes enter
 * by the same dispatcher.
 */
#include "game/ShellFixture.h"

#include "core/events/ScreenEvent.h"
#include "core/events/ServiceErrorEvent.h"
#include "core/managers/ScreensManager.h"
#include "core/ui/Panel.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/view/alerts/OfflineAlert.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/panels/ConnectingPanel.h"
#include "game/view/panels/WelcomePanel.h"

using game::Context;
using game::EventsMap;
using game::OpenAlertEvent;
using game::OpenPanelEvent;
using platform::Value;

namespace {

// Only the object under "initObj" reaches the dialog as its initObj; the outer object carries the
// request, where other options such as "offset" have their place.
Value serverError(const char* type, const char* key)
{
    Value init = Value::object();
    init.set("type", type);
    init.set("error", key);
    Value data = Value::object();
    data.set("initObj", init);
    return data;
}

// The callback is moved into the event, so a caller that needs it again, like the retry test,
// passes a copy.
void raiseAlert(const std::string& type, const Value& data = {}, std::function<void()> cb = {})
{
    OpenAlertEvent e(type, data, std::move(cb));
    Context::dispatcher()->dispatchEvent(e);
}

void raisePanel(const std::string& type, const Value& data = {})
{
    OpenPanelEvent e(type, data);
    Context::dispatcher()->dispatchEvent(e);
}

// Stands in for a level-flow panel that is not in the app yet.
class FakeLevelEndPanel : public core::Panel {};

} // namespace

class DialogRoutingTest : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        loadAtlases(Context::setupMap()->commonAtlases());
    }
    // Counts closing dialogs too, until their slide-out has ended.
    int listed() const { return game::Context::popUpManager()->panelsNo(); }
};

TEST_F(DialogRoutingTest, EveryRequestTypeNamesItsDialogClass)
{
    // A few pairs do not follow from their names: "levelCompletePanel" leads to LevelFailedPanel,
    // just as "levelFailedPanel" does, and "profilePanel" has an empty class name, which means
    // that nothing opens. With the equal size checked below, a route added without an entry here
    // fails the test.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"defeatBossPanel", "BeatBossPanel"},       {"dailyBonusPanel", "DailyBonusPanel"},
        {"giftsPanel", "GiftsPanel"},               {"ratePanel", "RatePanel"},
        {"passedFriendPanel", "PassedFriendPanel"}, {"inviteFriendsPanel", "InviteFriendsPanel"},
        {"levelCompletePanel", "LevelFailedPanel"}, {"levelEndPanel", "LevelEndPanel"},
        {"levelFailedPanel", "LevelFailedPanel"},   {"levelStarPanel", "LevelStartPanel"},
        {"localesPanel", "LocalesPanel"},           {"unlockZonePanel", "UnlockZonePanel"},
        {"unlockBoosterPanel", "UnlockBoosterPanel"}, {"profilePanel", ""},
        {"tutorialPanel", "TutorialPanel"},         {"connectingPanel", "ConnectingPanel"},
        {"confirmBuyPanel", "ConfirmBuyPanel"},     {"welcomePanel", "WelcomePanel"},
        {"exitGameAlert", "ExitGameAlert"},         {"levelGoalAlert", "LevelGoalAlert"},
        {"noCurrencyAlert", "NoCurrencyAlert"},     {"noLivesAlert", "NoLivesAlert"},
        {"movesBombAlert", "MovesBombAlert"},       {"outOfMovesAlert", "OutOfMovesAlert"},
        {"outOfTimeAlert", "OutOfTimeAlert"},       {"pausedGameAlert", "PausedGameAlert"},
        {"offlineAlert", "OfflineAlert"},           {"serverErrorAlert", "ServerErrorAlert"},
        {"timeBonusCoinsAlert", "TimeBonusAlert"},
    };
    EXPECT_EQ(EventsMap::routes().size(), expected.size());
    for (const auto& [type, cls] : expected) {
        const EventsMap::Route* r = EventsMap::findRoute(type);
        ASSERT_NE(r, nullptr) << type;
        EXPECT_EQ(r->className, cls) << type;
        // The alert flag has to agree with the type's text: "noLivesAlert" contains "Alert" and is
        // one, "giftsPanel" is not.
        EXPECT_EQ(r->alert, type.find("Alert") != std::string::npos) << type;
        // The one route that neither slides nor is centred.
        const bool levelEnd = type == "levelEndPanel";
        EXPECT_EQ(r->slide, !levelEnd) << type;
        EXPECT_EQ(r->centred, !levelEnd) << type;
    }
    // The string lacks the second "t" of the constant's name. It is the key of the route, so
    // correcting it in one place only would leave the panel without a route.
    EXPECT_STREQ(OpenPanelEvent::LEVEL_START_PANEL, "levelStarPanel");
}

// The app's router knows a class for every route that names one, but the tutorial overlay, which
// the tutorial engine opens itself.
TEST_F(DialogRoutingTest, EveryRoutedClassIsRegisteredWithTheAppsRouter)
{
    const auto& classes = game::Context::eventsMap()->dialogClasses();
    for (const auto& route : EventsMap::routes()) {
        if (route.className.empty() || route.className == "TutorialPanel")
            continue;
        auto cls = classes.find(route.className);
        ASSERT_NE(cls, classes.end()) << route.className;
        // Made outside the pop-up manager, so the test has to dispose of it itself. The instance
        // check ties the factory to its own type test: a class registered with the wrong factory
        // fails here.
        auto panel = cls->second.make();
        ASSERT_NE(panel, nullptr) << route.className;
        EXPECT_TRUE(cls->second.isInstance(panel.get())) << route.className;
        panel->dispose();
    }
    EXPECT_EQ(classes.count("TutorialPanel"), 0u);
}

TEST_F(DialogRoutingTest, BuiltDialogsOpenAsTheirClassSlidingFromTheBottomAndCentred)
{
    raiseAlert(OpenAlertEvent::OFFLINE_ALERT);
    raisePanel(OpenPanelEvent::WELCOME_PANEL);
    raisePanel(OpenPanelEvent::CONNECTING_PANEL);
    raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("simpleError", "alert_serverError_service"));
    // Four different classes, so none of the requests is dropped as a repeat.
    ASSERT_EQ(listed(), 4);
    EXPECT_TRUE(popUps().getPanel<game::OfflineAlert>());
    EXPECT_TRUE(popUps().getPanel<game::WelcomePanel>());
    EXPECT_TRUE(popUps().getPanel<game::ConnectingPanel>());
    EXPECT_TRUE(popUps().getPanel<game::ServerErrorAlert>());
    for (const auto& p : popUps().panels()) {
        // A transition that is set stands for the slide; for the level end panel further down it
        // has to be empty.
        EXPECT_TRUE(p->transition.has_value());
        EXPECT_TRUE(p->centerOnScreen);
    }
}

TEST_F(DialogRoutingTest, AnAlertIsDroppedWhileOneOfItsClassIsListedAndOpensAgainAfterRemoval)
{
    raiseAlert(OpenAlertEvent::OFFLINE_ALERT);
    raiseAlert(OpenAlertEvent::OFFLINE_ALERT);
    EXPECT_EQ(listed(), 1);
    auto first = popUps().getPanel<game::OfflineAlert>();
    // Lets the slide-in end, so that close() starts from a resting alert.
    step(0.5);
    first->close();
    // Still listed while it slides out.
    raiseAlert(OpenAlertEvent::OFFLINE_ALERT);
    EXPECT_EQ(listed(), 1);
    step(0.5);
    EXPECT_EQ(listed(), 0);
    raiseAlert(OpenAlertEvent::OFFLINE_ALERT);
    EXPECT_EQ(listed(), 1);
    // The test still holds the first alert, so its address can't be reused, and different pointers
    // prove that a new object was made.
    EXPECT_NE(popUps().getPanel<game::OfflineAlert>(), first);
}

TEST_F(DialogRoutingTest, PanelsAreNeverDroppedAndProfileOpensNothing)
{
    raisePanel(OpenPanelEvent::WELCOME_PANEL);
    raisePanel(OpenPanelEvent::WELCOME_PANEL);
    // The rule that drops repeats is for alerts; two panels of the same class are both listed.
    EXPECT_EQ(listed(), 2);
    raisePanel(OpenPanelEvent::PROFILE_PANEL);
    EXPECT_EQ(listed(), 2);
}

TEST_F(DialogRoutingTest, ARouteWhoseClassIsNotBuiltOpensNothingAndSaysSo)
{
    // Taken out for the test, whether or not its class is built by now.
    auto& classes = game::Context::eventsMap()->dialogClasses();
    // The reference is the router's live map, so the extraction takes effect at once. For a class
    // that isn't registered, extract() returns an empty handle instead of failing.
    auto gifts = classes.extract("GiftsPanel");
    auto noLives = classes.extract("NoLivesAlert");
    raisePanel(OpenPanelEvent::GIFTS_PANEL);
    raiseAlert(OpenAlertEvent::NO_LIVES_ALERT);
    EXPECT_EQ(listed(), 0);
    // One line for each request, in the order of the requests, each naming the class that could
    // not be made.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("GiftsPanel"), std::string::npos);
    EXPECT_NE(logLines[1].find("NoLivesAlert"), std::string::npos);
}

TEST_F(DialogRoutingTest, TheLevelEndPanelShowsWithoutTransitionWhereItPlacesItself)
{
    // Registered under the name the route uses, so the request makes the fake, and the typed
    // lookup below finds it only if the route went through this registration.
    game::Context::eventsMap()->registerDialogClass<FakeLevelEndPanel>(
        "LevelEndPanel", [] { return std::make_shared<FakeLevelEndPanel>(); });
    // The lambda is called on the spot to build the argument. The payload is a bare number instead
    // of an object, which shows that initObj is handed on whatever its kind.
    raisePanel(OpenPanelEvent::LEVEL_END_PANEL, [] {
        Value d = Value::object();
        d.set("initObj", 7);
        return d;
    }());
    auto panel = popUps().getPanel<FakeLevelEndPanel>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->transition.has_value());
    EXPECT_FALSE(panel->centerOnScreen);
    EXPECT_EQ(panel->initObj.toInt32(), 7);
}

TEST_F(DialogRoutingTest, AlertOffsetAndCentringComeFromTheRequest)
{
    Value data = Value::object();
    Value offset = Value::object();
    offset.set("x", 0);
    offset.set("y", -20);
    data.set("offset", offset);
    // The route of this alert is centred by default, so false here also proves that the request
    // wins over the route.
    data.set("centerOnScreen", false);
    raiseAlert(OpenAlertEvent::OFFLINE_ALERT, data);
    auto alert = popUps().getPanel<game::OfflineAlert>();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->centerOnScreen);
    ASSERT_TRUE(alert->offsets.has_value());
    EXPECT_FLOAT_EQ(alert->offsets->y, -20);
}

TEST_F(DialogRoutingTest, AGivenUpRetryOpensTheSimpleServiceError)
{
    // The event carries no alert data, so the router itself has to supply the simple type and the
    // service text.
    core::ServiceErrorEvent e(core::ServiceErrorEvent::SERVICE_CALL_RETRY_FAILURE);
    Context::dispatcher()->dispatchEvent(e);
    auto alert = popUps().getPanel<game::ServerErrorAlert>();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->isFatal());
    EXPECT_EQ(alert->initObj.get("error").toString(), "alert_serverError_service");
}

TEST_F(DialogRoutingTest, ASecondSimpleServerErrorIsDroppedWhileOneIsOpen)
{
    raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("simpleError", "alert_serverError_assets"));
    raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("simpleError", "alert_serverError_service"));
    EXPECT_EQ(listed(), 1);
    // A simple error that comes second is discarded and not kept for later; only then is nothing
    // pending.
    EXPECT_FALSE(Context::eventsMap()->hasPendingServerError());
}

TEST_F(DialogRoutingTest, AFatalErrorBehindAnOpenSimpleOneShowsOnceThatOneIsGone)
{
    raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("simpleError", "alert_serverError_service"));
    raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("fatalError", "alert_serverError_dictionary"));
    EXPECT_EQ(listed(), 1);
    // A fatal error must not get lost like a simple one, so it is held back while the open alert
    // occupies the class.
    EXPECT_TRUE(Context::eventsMap()->hasPendingServerError());
    step(0.5);
    popUps().getPanel<game::ServerErrorAlert>()->close();
    // The held error opens once the first alert has left the list, not at the moment of close(),
    // so the slide-out has to run first.
    step(0.5);
    auto fatal = popUps().getPanel<game::ServerErrorAlert>();
    ASSERT_TRUE(fatal);
    EXPECT_TRUE(fatal->isFatal());
    EXPECT_EQ(fatal->initObj.get("error").toString(), "alert_serverError_dictionary");
    // The fatal alert is merely shown here; its OK button has not been pressed, so the app goes
    // on.
    EXPECT_EQ(exits, 0);
}

TEST_F(DialogRoutingTest, TheRetryRaisedFromAnAlertsOwnButtonIsNeverDropped)
{
    int attempts = 0;
    // Declared before it is assigned, because the lambda passes the function on to itself. It
    // captures by reference, so retry and attempts must live as long as an alert can call back,
    // which is the whole test.
    std::function<void()> retry;
    retry = [&] {
        ++attempts;
        raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("simpleError", "alert_serverError_offline"), retry);
    };
    raiseAlert(OpenAlertEvent::SERVER_ERROR_ALERT, serverError("simpleError", "alert_serverError_offline"), retry);
    for (int round = 1; round <= 2; ++round) {
        step(0.5);
        auto alert = popUps().getPanel<game::ServerErrorAlert>();
        ASSERT_TRUE(alert) << round;
        // The callback raises the same alert while the pressed one is still listed. By the rule
        // for simple errors the request would be dropped and the player left without a way to
        // retry. Round 1 gives attempts == 1 and a new alert after the slide-out, and round 2
        // repeats it from that new alert.
        alert->okButton()->action({});
        EXPECT_EQ(attempts, round);
        step(0.5);
        EXPECT_EQ(listed(), 1) << "the retry alert is back after round " << round;
        EXPECT_NE(popUps().getPanel<game::ServerErrorAlert>(), alert);
    }
}

TEST_F(DialogRoutingTest, ScreenRequestsBecomePushesAndPops)
{
    auto& screens = *Context::screensManager();
    // The screens have to exist before a request names one of them.
    app->createScreens();
    Value data = Value::object();
    data.set("screenName", game::GameApp::START_SCREEN);
    core::ScreenEvent change(core::ScreenEvent::CHANGE_SCREEN, data);
    Context::dispatcher()->dispatchEvent(change);
    EXPECT_EQ(screens.currentScreenName(), std::optional<std::string>("startScreen"));
}
