/*
 * Drives the start screen inside the app shell, from its first atlas load to the buttons and on to
 * the screen they ask for. SetUp installs recorders for screen changes and language panel
 * requests, then shows the screen through the same change event the recorders hear. Time moves on
 * in step(), so a test can look at a state halfway, such as a bar still easing or a reload still
 * pending. Button actions are called directly, and what they ask for is read from the recorded
 * lists. The last test rebuilds the shell at several stage shapes to check where the title and its
 * tagline stand.
 */
#include "game/ShellFixture.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/ScreensManager.h"
#include "game/controller/LoadController.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/UserEvent.h"
#include "game/model/UserModel.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/screens/StartScreen.h"

#include <cmath>

using game::Context;
using platform::Value;

// Screens that are not in the app yet are recorded by the name asked for.
class StartScreenTest : public ShellFixture {
protected:
    std::vector<std::string> screensAsked;
    Value lastInit;
    std::vector<std::function<void()>> localesCallbacks;
    std::shared_ptr<game::StartScreen> screen;

    void SetUp() override
    {
        ShellFixture::SetUp();
        app->addEventListener(core::ScreenEvent::CHANGE_SCREEN, [this](platform::Event& e) {
            auto& s = static_cast<core::ScreenEvent&>(e);
            screensAsked.push_back(s.screenName.value_or(""));
            lastInit = s.initObj;
        }, this);
        // The callback is kept instead of run, so the test itself decides when the language has
        // been chosen.
        app->on<game::OpenPanelEvent>(game::OpenPanelEvent::LOCALES_PANEL, this, [this](game::OpenPanelEvent& e) {
            localesCallbacks.push_back(e.callback);
        });
        showStartScreen();
        // Showing the screen went through the CHANGE_SCREEN listener above, so its name is dropped
        // here: tests compare the whole list with what a button asked for.
        screensAsked.clear();
    }
    // Used by SetUp, and again after a fresh start() at another stage size. createScreens() comes
    // first because startScreen() is read right after it, and the short step lets the atlas load
    // and the screen build.
    void showStartScreen()
    {
        app->createScreens();
        screen = app->startScreen();
        Value d = Value::object();
        d.set("screenName", game::GameApp::START_SCREEN);
        core::ScreenEvent show(core::ScreenEvent::CHANGE_SCREEN, d);
        app->dispatchEvent(show);
        step(0.2);
    }
    void TearDown() override
    {
        // Let go before the shell comes down, so this pointer does not keep the screen alive past
        // its app.
        screen.reset();
        ShellFixture::TearDown();
    }
};

TEST_F(StartScreenTest, TheFirstShowLoadsItsAtlasAndShowsOnlyTheProgress)
{
    ASSERT_TRUE(screen->built());
    EXPECT_EQ(screen->loadingAttempts(), 1);
    EXPECT_FALSE(app->loadingIndicator()->shown());
    EXPECT_TRUE(screen->loadingBar()->visible());
    EXPECT_FALSE(screen->playButton());
    screen->updateProgress(0.5);
    // The bar eases there, and its text tells what the meter shows on the way, never the target
    // ahead of the fill.
    EXPECT_EQ(screen->percentText()->text(), "0%");
    step(0.1);
    // A tenth of a second stops the ease partway. The text is held against the bar's own value, so
    // 0.234 on the meter must read 23%.
    const double midway = screen->loadingBar()->value();
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, 0.5);
    EXPECT_EQ(screen->percentText()->text(), std::to_string(std::lround(100 * midway)) + "%");
    step(2);
    EXPECT_DOUBLE_EQ(screen->loadingBar()->value(), 0.5);
    EXPECT_EQ(screen->percentText()->text(), "50%");
}

TEST_F(StartScreenTest, ButtonsReplaceTheProgressAndTheSocialButtonHidesWhenConnected)
{
    screen->showButtons();
    ASSERT_TRUE(screen->playButton() && screen->facebookButton());
    EXPECT_TRUE(screen->playButton()->visible());
    EXPECT_TRUE(screen->facebookButton()->visible());
    EXPECT_FALSE(screen->loadingBar()->visible());
    EXPECT_FALSE(screen->currencySymbol()) << "not a registered guest";
    // Side by side, 20 apart, about the centre line.
    const float cx = core::AlignUtil::STAGE_WIDTH() / 2.0f;
    // On a stage 768 wide the centre is 384, so Play ends at 374 and the social button begins at
    // 394.
    EXPECT_FLOAT_EQ(screen->playButton()->x() + screen->playButton()->width(), cx - 10);
    EXPECT_FLOAT_EQ(screen->facebookButton()->x(), cx + 10);

    // With a token the user counts as connected. The second showButtons() must lay the row out
    // again, with Play alone and its middle on the centre line to within one unit.
    Context::userModel()->setToken(std::string("token"));
    screen->showButtons();
    EXPECT_FALSE(screen->facebookButton()->visible());
    EXPECT_NEAR(screen->playButton()->x() + screen->playButton()->width() / 2, cx, 1);
    // A logout brings the social button back.
    Context::userModel()->setToken(std::nullopt);
    // No showButtons() follows: the event by itself has to make the screen look at the user again.
    game::UserEvent logout(game::UserEvent::USER_LOGOUT);
    app->dispatchEvent(logout);
    EXPECT_TRUE(screen->facebookButton()->visible());
}

TEST_F(StartScreenTest, ARegisteredGuestSeesTheCoinOnTheSocialButton)
{
    // Set before showButtons(), after which the coin is expected. As a child of the social button
    // it moves and hides with it.
    Context::instance().guestFlag = true;
    screen->showButtons();
    ASSERT_TRUE(screen->currencySymbol());
    EXPECT_EQ(screen->currencySymbol()->parent(), screen->facebookButton().get());
}

TEST_F(StartScreenTest, ANewPlayerChoosesALanguageThenGoesStraightIntoLevelOne)
{
    Context::userModel()->setIsNew(true);
    screen->showButtons();
    // For a new player Play asks for no screen yet. It opens the language panel and hands over a
    // callback, and running that callback is what asks for the game screen.
    screen->playButton()->action({});
    EXPECT_TRUE(screensAsked.empty());
    ASSERT_EQ(localesCallbacks.size(), 1u);
    ASSERT_TRUE(localesCallbacks[0]);
    localesCallbacks[0]();
    ASSERT_EQ(screensAsked, std::vector<std::string>{"gameScreen"});
    EXPECT_EQ(lastInit.get("level").toInt32(), 1);
    EXPECT_TRUE(lastInit.get("boosters").isArray());
    EXPECT_EQ(lastInit.get("boosters").length(), 0u);
}

TEST_F(StartScreenTest, AnyOtherPlayerGoesToTheMap)
{
    Context::userModel()->setIsNew(false);
    screen->showButtons();
    screen->playButton()->action({});
    EXPECT_TRUE(localesCallbacks.empty());
    EXPECT_EQ(screensAsked, std::vector<std::string>{"mapScreen"});
}

TEST_F(StartScreenTest, ComingBackReloadsTheAtlasRebuildsAndOffersTheButtonsAtOnce)
{
    auto* assets = Context::assetsManager();
    // Left with its buttons offered.
    screen->showButtons();
    ASSERT_TRUE(screen->settingsBar());
    screen->hide();
    EXPECT_FALSE(screen->built());
    EXPECT_FALSE(assets->hasAtlases(Context::setupMap()->startupAtlases()));
    screen->show();
    // Checked before any step, while the reload is still under way. On the first show this
    // indicator stayed off and the progress bar was visible instead.
    EXPECT_TRUE(app->loadingIndicator()->shown());
    step(0.2);
    ASSERT_TRUE(screen->built());
    ASSERT_TRUE(screen->playButton());
    EXPECT_TRUE(screen->playButton()->visible());
    EXPECT_FALSE(app->loadingIndicator()->shown());
    // Nothing rebuilt lies over what it offers: Play takes a touch again, and the settings bar
    // (whose pictures this fixture does not load) stands above the new background.
    const auto r = screen->playButton()->getBounds(stage.get());
    bool hit = false;
    // The hit may be a child of the button, such as its label, so the walk goes up through the
    // parents until it meets the button itself.
    for (auto* o = stage->hitTest({r.x + r.width / 2, r.y + r.height / 2}); o; o = o->parent())
        hit = hit || o == screen->playButton().get();
    EXPECT_TRUE(hit);
    ASSERT_TRUE(screen->settingsBar());
    // The background is the bottom of the rebuilt screen.
    EXPECT_NE(screen->children().front().get(), screen->settingsBar().get());
}

TEST_F(StartScreenTest, AnAtlasStillMissingAfterThreeLoadsIsFatal)
{
    // SetUp has already loaded the atlas from the good folder. Hiding releases it, so the next
    // show has to load from the missing one.
    screen->hide();
    int fatal = 0;
    app->on<game::OpenAlertEvent>(game::OpenAlertEvent::SERVER_ERROR_ALERT, this, [&](game::OpenAlertEvent& e) {
        if (e.initObj.get("type").toString() == "fatalError" &&
            e.initObj.get("error").toString() == "alert_serverError_assets")
            ++fatal;
    });
    useAssets(assetsRoot + "/missing");
    screen->show();
    step(1);
    EXPECT_EQ(screen->loadingAttempts(), 3);
    EXPECT_EQ(fatal, 1);
}

// The title picture carries no words: its tagline is a game text, in the player's language,
// centred under the title and clear of the buttons in either orientation.
TEST_F(StartScreenTest, TheTaglineReadsInThePlayersLanguageUnderTheTitle)
{
    // Tablet, landscape, and the stages of 720x1560 and 960x540 windows.
    for (const auto& [w, h] : {std::pair{768, 1024}, std::pair{1024, 768}, std::pair{768, 1664}, std::pair{1365, 768}}) {
        // The stages have a short side of 768: a 720x1560 window scales by 768/720 to 768x1664,
        // and 960x540 by 768/540 to about 1365x768.
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Each shape needs a shell of its own, so the one from SetUp or the previous round goes
        // first. The last one is left to the fixture's normal TearDown.
        TearDown();
        makeStage = nullptr;
        start(w, h);
        ASSERT_NO_FATAL_FAILURE(applyPackagedGameData());
        showStartScreen();
        screen->showButtons();
        ASSERT_TRUE(screen->tagline());
        const std::string english = screen->tagline()->text();
        EXPECT_EQ(english, Context::getLang("startScreen_tagline"));
        // A missing text comes back as its key, and the comparison above would then pass with the
        // key on both sides.
        EXPECT_NE(english, "startScreen_tagline") << "the text is missing";
        const platform::Rectangle line = screen->tagline()->getBounds(stage.get());
        EXPECT_NEAR(line.x + line.width / 2, w / 2.0f, 1);
        EXPECT_GE(line.x, 0);
        EXPECT_LE(line.x + line.width, w);
        EXPECT_LE(line.y + line.height, screen->playButton()->getBounds(stage.get()).y) << "runs into the buttons";
        // The game's name shows whole, centred, with the tagline under it.
        ASSERT_TRUE(screen->title() && screen->title()->texture());
        const platform::Rectangle name = screen->title()->getBounds(stage.get());
        EXPECT_GE(name.x, 0);
        EXPECT_LE(name.x + name.width, w);
        EXPECT_NEAR(name.x + name.width / 2, w / 2.0f, 1);
        EXPECT_LE(name.y + name.height, line.y + 2) << "the tagline runs into the name";
        // The screen is not shown again, so the tagline has to follow the locale change by itself.
        Context::userModel()->setLocale("de");
        EXPECT_NE(screen->tagline()->text(), english) << "still in English after the change to German";
        EXPECT_EQ(screen->tagline()->text(), Context::getLang("startScreen_tagline"));
    }
}
