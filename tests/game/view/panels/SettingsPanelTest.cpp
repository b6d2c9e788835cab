/*
 * Drives the settings button and its panel through taps, stepped time and dispatched events, then
 * reads back their state. The tests share the fixture's bar, stage, dispatcher and action log. One
 * panel object is built at the first press, reused by later openings and disposed by clearPanel.
 * Opening and closing take time that passes through step, so a test steps about 0.35 seconds
 * before it expects the end state. Plain fixture values such as the screen name and the login flag
 * are set before the event that makes the panel look at them.
 */
#include "game/SettingsFixture.h"

#include "core/events/PanelEvent.h"
#include "platform/display/Quad.h"

using game::SettingsBar;
using game::SettingsPanel;
using settingstest::SettingsFixture;

namespace {

using Log = std::vector<std::string>;

TEST_F(SettingsFixture, FirstPressBuildsOneHiddenPanelAtTheBottomLeftCornerAndOpensIt)
{
    EXPECT_EQ(settingsViews->panel(), nullptr);
    // Against the left and bottom edges, at the design's distances.
    EXPECT_FLOAT_EQ(bar->settingsButton()->x(), 10);
    EXPECT_FLOAT_EQ(bar->settingsButton()->y(), 660);

    tapOn(*bar->settingsButton());
    auto panel = settingsViews->panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(bar->settingsButton()->isSelected());
    EXPECT_FLOAT_EQ(panel->x(), 0);
    // The panel's origin sits on the stage's bottom edge, 768 here, so its contents reach upwards
    // from there.
    EXPECT_FLOAT_EQ(panel->y(), 768);
    EXPECT_FALSE(panel->lockBackground);
    EXPECT_FALSE(panel->centerOnScreen);
    // A background that was never created and one that is hidden both count as no background.
    EXPECT_EQ(popUps->backgroundScreen() ? popUps->backgroundScreen()->visible() : false, false);
    // Grows out of the corner.
    step(0.15);
    EXPECT_GT(panel->scaleX(), 0);
    EXPECT_LT(panel->scaleX(), 1);
    step(0.2);
    EXPECT_FLOAT_EQ(panel->scaleX(), 1);
    EXPECT_TRUE(panel->visible());
    EXPECT_TRUE(panel->buttonsTouchable());

    // The second press closes it without freeing it; the next opens the same object.
    tapOn(*bar->settingsButton());
    EXPECT_FALSE(bar->settingsButton()->isSelected());
    // Touches are refused from the moment of the press, while the panel stays visible until the
    // closing has run.
    EXPECT_FALSE(panel->buttonsTouchable());
    step(0.35);
    EXPECT_FALSE(panel->visible());
    EXPECT_FALSE(panel->isDisposed());
    tapOn(*bar->settingsButton());
    step(0.35);
    EXPECT_EQ(settingsViews->panel(), panel);
    EXPECT_TRUE(panel->visible());
}

// One screen and login state with the buttons expected for it. logOutEnabled is compared just
// where logOut is true, so its value in the game and map rows carries no expectation.
struct ScreenCase {
    const char* screen;
    bool fb;
    bool exit, back, logOut, logOutEnabled, localeEnabled;
};

TEST_F(SettingsFixture, ButtonSetFollowsTheCurrentScreenAndTheSocialLogin)
{
    auto panel = openSettings();
    ASSERT_NE(panel, nullptr);
    const ScreenCase cases[] = {
        {"gameScreen", true, true, false, false, false, false},
        {"mapScreen", true, false, true, false, false, true},
        {"startScreen", false, false, false, true, false, true},
        {"startScreen", true, false, false, true, true, true},
        {"storyScreen", true, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.fb ? " connected" : " guest"));
        // Set before the screen change, so the open panel finds the new login state when it
        // refreshes. The same panel goes through every row.
        fbConnected = c.fb;
        changeScreen(c.screen);
        EXPECT_TRUE(panel->soundButton()->visible());
        EXPECT_TRUE(panel->musicButton()->visible());
        ASSERT_NE(panel->helpButton(), nullptr);
        ASSERT_NE(panel->localeButton(), nullptr);
        EXPECT_TRUE(panel->helpButton()->visible());
        EXPECT_TRUE(panel->localeButton()->visible());
        EXPECT_EQ(panel->localeButton()->isEnabled(), c.localeEnabled);
        EXPECT_EQ(panel->exitButton()->visible(), c.exit);
        EXPECT_EQ(panel->backButton()->visible(), c.back);
        EXPECT_EQ(panel->logOutButton()->visible(), c.logOut);
        if (c.logOut) {
            EXPECT_EQ(panel->logOutButton()->isEnabled(), c.logOutEnabled);
        }
    }
    // A login or a logout re-evaluates the log-out button on the spot.
    changeScreen("startScreen");
    fbConnected = true;
    platform::Event login("userLogin");
    dispatcher.dispatchEvent(login);
    EXPECT_TRUE(panel->logOutButton()->isEnabled());
    // The flag changes first because the button is checked straight after the event, with no step
    // between.
    fbConnected = false;
    platform::Event logout("userLogout");
    dispatcher.dispatchEvent(logout);
    EXPECT_FALSE(panel->logOutButton()->isEnabled());
}

TEST_F(SettingsFixture, WithoutTheBuildSwitchesThereIsNoHelpAndNoLanguageButton)
{
    // The switches have to be set before the first opening, which builds the panel. The two
    // buttons are then absent, not merely hidden.
    settings.value().settingsHelp = false;
    settings.value().settingsLocales = false;
    auto panel = openSettings();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->helpButton(), nullptr);
    EXPECT_EQ(panel->localeButton(), nullptr);
    EXPECT_TRUE(panel->logOutButton()->visible());
}

// A button to tap and the exact log it must leave. The button is fetched by a function because no
// panel exists yet when the table is built.
struct ActionCase {
    const char* name;
    const char* screen;
    bool fb;
    core::spButton (*button)(const SettingsPanel&);
    Log expected;
};

TEST_F(SettingsFixture, EveryActionEndsInSelectWhichClosesThePanel)
{
    const ActionCase cases[] = {
        {"sound", "mapScreen", false, [](const SettingsPanel& p) { return p.soundButton(); }, {"toggleSounds", "select"}},
        {"music", "mapScreen", false, [](const SettingsPanel& p) { return p.musicButton(); }, {"toggleMusic", "select"}},
        {"help", "mapScreen", false, [](const SettingsPanel& p) { return p.helpButton(); }, {"select"}},
        {"language", "mapScreen", false, [](const SettingsPanel& p) { return p.localeButton(); },
         {"openPanel localesPanel", "select"}},
        {"exit", "gameScreen", false, [](const SettingsPanel& p) { return p.exitButton(); },
         {"pauseGame", "openAlert exitGameAlert", "select"}},
        // The panel is already closing when the start screen shows.
        {"back", "mapScreen", false, [](const SettingsPanel& p) { return p.backButton(); },
         {"select", "changeScreen startScreen"}},
        {"log out", "startScreen", true, [](const SettingsPanel& p) { return p.logOutButton(); },
         {"logoutUser", "select"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass builds the panel, which takes the screen from here. Later passes reuse
        // it, and the screen change below refreshes it.
        screen = c.screen;
        fbConnected = c.fb;
        auto panel = openSettings();
        ASSERT_NE(panel, nullptr);
        changeScreen(c.screen);
        // Drops what the opening and the screen change logged, so the comparison sees the tap
        // alone.
        log.clear();
        tapOn(*c.button(*panel));
        EXPECT_EQ(log, c.expected);
        EXPECT_FALSE(bar->settingsButton()->isSelected());
        step(0.35);
        EXPECT_FALSE(panel->visible());
        log.clear();
    }
}

TEST_F(SettingsFixture, ButtonsIgnoreTouchesWhileClosingAndUntilOpened)
{
    tapOn(*bar->settingsButton());
    auto panel = settingsViews->panel();
    ASSERT_NE(panel, nullptr);
    log.clear();
    step(0.1);
    // Halfway open: its buttons do not act yet.
    auto help = panel->helpButton();
    tapOn(*help);
    EXPECT_EQ(log, Log{});
    // Brings the total to 0.4 seconds, past the end of the opening, so the same tap now acts and
    // starts the closing.
    step(0.3);
    tapOn(*help);
    EXPECT_EQ(log, Log{"select"});
    // Closing: a second tap on a switch does nothing.
    log.clear();
    // An accepted tap would log "toggleSounds" and "select", so an empty log shows it was refused.
    tapOn(*panel->soundButton());
    EXPECT_EQ(log, Log{});
}

TEST_F(SettingsFixture, SwitchesShowTheStoredSettingsAbsentMeaningOn)
{
    auto panel = openSettings();
    EXPECT_TRUE(panel->soundButton()->isSelected());
    EXPECT_TRUE(panel->musicButton()->isSelected());

    // A switch closes the panel and shows its new state at the next opening.
    tapOn(*panel->musicButton());
    // With nothing stored the switch counts as on, so its first toggle has to store false.
    EXPECT_EQ(account.get("music").toBoolean(), false);
    step(0.35);
    openSettings();
    EXPECT_TRUE(panel->soundButton()->isSelected());
    EXPECT_FALSE(panel->musicButton()->isSelected());

    account.set("sounds", false);
    account.set("music", true);
    // The values are written straight to the account, and the screen change makes the open panel
    // read them. Both are the opposite of what the switches showed, so each has to move.
    changeScreen("mapScreen");
    EXPECT_FALSE(panel->soundButton()->isSelected());
    EXPECT_TRUE(panel->musicButton()->isSelected());
}

TEST_F(SettingsFixture, LanguageButtonCarriesTheFlagOfTheLanguageOrTheDefaultOne)
{
    auto panel = openSettings();
    ASSERT_NE(panel->flag(), nullptr);
    EXPECT_EQ(panel->flag()->texture(), textures["flags/en"]);
    // Fitted into the layout's square, centred and raised by one pixel.
    EXPECT_FLOAT_EQ(panel->flag()->width(), 56);
    EXPECT_FLOAT_EQ(panel->flag()->x(), 22);
    // The same centring gives x = (100 - 56) / 2 = 22. A flag 40 high would stand at 30 - 1 = 29.
    EXPECT_FLOAT_EQ(panel->flag()->y(), std::round((100 - panel->flag()->height()) / 2) - 1);

    user.setLocale("de");
    EXPECT_EQ(panel->flag()->texture(), textures["flags/de"]);
    // Removed before the change of language, so the lookup fails. The German flag is showing by
    // then, which tells a real fall back to the English one from a flag left unchanged.
    textures.erase("flags/ro");
    user.setLocale("ro");
    EXPECT_EQ(panel->flag()->texture(), textures["flags/en"]);
}

TEST_F(SettingsFixture, TouchOutsideClosesThePanelAndStillReachesWhatWasTapped)
{
    // A level button of the map under the panel's layer.
    auto level = std::make_shared<platform::Quad>(100, 100);
    level->setPosition(600, 300);
    screenView->addChild(level);
    int levelTaps = 0;
    // Counts the start of a touch and no other phase, so one tap adds one.
    level->addEventListener(platform::DisplayEvents::TOUCH, [&](platform::Event& e) {
        if (static_cast<platform::TouchEvent&>(e).getTouch(level.get(), platform::TouchPhase::Began))
            ++levelTaps;
    });

    auto panel = openSettings();
    // Inside the level's square, which spans 600 to 700 across and 300 to 400 down, and outside
    // the panel.
    tap(650, 350);
    EXPECT_EQ(levelTaps, 1);
    EXPECT_FALSE(bar->settingsButton()->isSelected());
    step(0.35);
    EXPECT_FALSE(panel->visible());

    // A touch on the panel leaves it open.
    openSettings();
    tap(150, 768 - 500);
    step(0.35);
    EXPECT_TRUE(panel->visible());
    EXPECT_TRUE(bar->settingsButton()->isSelected());
}

TEST_F(SettingsFixture, PanelOverTheCornerSquareClosesThereLikeAnyOutsideTouch)
{
    auto panel = openSettings();
    // A part of the panel reaching down over the corner and beyond the button's width.
    auto foot = std::make_shared<platform::Quad>(200, 100);
    // Relative to the panel's origin at the bottom left corner, so the foot covers 0 to 200 across
    // and 668 to 768 down on the stage.
    foot->setPosition(0, -100);
    panel->addChild(foot);

    tap(150, 760); // on the panel, right of the corner square
    step(0.35);
    EXPECT_TRUE(panel->visible());
    // x = 5 is left of the button itself, which starts at 10, so it is the corner square that
    // closes the panel and not a press of the button.
    tap(5, 765); // on the panel, inside the square as large as the button
    EXPECT_FALSE(bar->settingsButton()->isSelected());
    step(0.35);
    EXPECT_FALSE(panel->visible());
}

TEST_F(SettingsFixture, ClearPanelFreesItAndTheNextPressBuildsOneForTheCurrentScreen)
{
    changeScreen("gameScreen");
    auto first = openSettings();
    EXPECT_TRUE(first->exitButton()->visible());
    settingsViews->clearPanel();
    // The kept handle shows that the panel was disposed and not just forgotten by its owner.
    EXPECT_TRUE(first->isDisposed());
    EXPECT_EQ(settingsViews->panel(), nullptr);
    EXPECT_EQ(popUps->panelsNo(), 0);
    // Clearing again with no panel left has to be harmless.
    settingsViews->clearPanel();

    // The level's bar goes with its screen; the map's builds a fresh panel.
    bar->dispose();
    screen = "mapScreen";
    bar = std::make_shared<game::SettingsBar>(views);
    screenView->addChild(bar);
    auto second = openSettings();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->backButton()->visible());
    EXPECT_FALSE(second->exitButton()->visible());
}

TEST_F(SettingsFixture, SharedPanelSurvivesTheBarAndAnswersEveryBar)
{
    auto panel = openSettings();
    bar->dispose();
    EXPECT_FALSE(panel->isDisposed());
    auto other = std::make_shared<game::SettingsBar>(views);
    screenView->addChild(other);
    // Left open over the new screen until the next touch outside it.
    EXPECT_TRUE(panel->visible());
    // The panel was opened through the first bar, yet a touch outside closes it while another bar
    // is on the screen.
    tap(700, 100);
    step(0.35);
    EXPECT_FALSE(panel->visible());
    bar = other;
}

TEST_F(SettingsFixture, ResizeKeepsButtonAndPanelOnTheBottomLeftCorner)
{
    auto panel = openSettings();
    stage->setStageSize(768, 1024);
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    // Changing the stage's size is followed by this event, which tells the bar and the panel to
    // lay themselves out again.
    dispatcher.dispatchEvent(resize);
    EXPECT_FLOAT_EQ(bar->settingsButton()->x(), 10);
    // The distance from the bottom depends on the stage's shape: 768 - 660 = 108 in landscape, 86
    // here.
    EXPECT_FLOAT_EQ(bar->settingsButton()->y(), 1024 - 86);
    EXPECT_FLOAT_EQ(panel->x(), 0);
    EXPECT_FLOAT_EQ(panel->y(), 1024);
    ASSERT_TRUE(panel->offsets);
    // The stored offset has to move along with the current position.
    EXPECT_FLOAT_EQ(panel->offsets->y, 1024);
}

} // namespace
