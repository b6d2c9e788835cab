/*
 * Runs the story screen with the packaged layout and texts, from loading its pictures to turning
 * pages and leaving for the map. Screen changes are sent through the dispatcher and really carried
 * out by the app, while the fixture records the names and any server error alerts beside it. Pages
 * turn over simulated time, so a press or swipe is followed by step() before the page and the
 * resting position are checked. The failure test swaps in an empty asset folder and follows the
 * load count until the screen gives up.
 */
#include "game/ShellFixture.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/UserEvent.h"
#include "game/view/screens/StoryScreen.h"
#include "platform/value/Json.h"
#include "support/GameDataFiles.h"
#include "support/DevServerProcess.h"

#include <fstream>
#include <sstream>

using game::StoryScreen;
using platform::Value;

using testsupport::gameDataJson;

class StoryScreenTest : public ShellFixture {
protected:
    std::vector<std::string> screens;
    std::vector<game::OpenAlertEvent> alerts;

    // Layout, texts and common atlases are in place before createScreens(), so the screens find
    // them when they are made. The recorders come last.
    void SetUp() override
    {
        ShellFixture::SetUp();
        game::Context::layoutSettings()->layoutData = gameDataJson("LAYOUT.json");
        game::Context::langManager()->loadLangObjects(gameDataJson("LOCALES.json"));
        game::Context::langManager()->setLocale("en");
        loadAtlases(game::Context::setupMap()->commonAtlases());
        app->createScreens();
        auto* d = game::Context::dispatcher();
        d->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this,
                                 [this](core::ScreenEvent& e) { screens.push_back(e.screenName.value_or("")); });
        // The whole event is copied, since a test later runs the callback it carries.
        d->on<game::OpenAlertEvent>(game::OpenAlertEvent::SERVER_ERROR_ALERT, this,
                                    [this](game::OpenAlertEvent& e) { alerts.push_back(e); });
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
    }

    // The recorder hears these requests too, so the tests look at the last name or at the growth
    // of the list, not at its full contents.
    void show(const std::string& name)
    {
        Value d = Value::object();
        d.set("screenName", name);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, d);
        game::Context::dispatcher()->dispatchEvent(e);
    }

    // Waits at most 120 steps of 1/30 s, which is 4 simulated seconds, and stops as soon as the
    // screen is built. A timeout still returns the screen, so callers check built() themselves.
    std::shared_ptr<StoryScreen> openStory()
    {
        show(game::GameApp::STORY_SCREEN);
        auto story = app->storyScreen();
        for (int i = 0; i < 120 && !story->built(); ++i)
            step(1.0 / 30);
        return story;
    }
};

TEST_F(StoryScreenTest, PagesTurnByButtonOnePageAtATime)
{
    auto story = openStory();
    ASSERT_TRUE(story->built());
    EXPECT_EQ(story->pageCount(), 5);
    EXPECT_EQ(story->currentPage(), 1);
    EXPECT_FALSE(story->previousButton()->visible());
    EXPECT_TRUE(story->nextButton()->visible());
    EXPECT_EQ(story->caption()->text(), game::Context::getLang("story_1"));
    EXPECT_NE(story->caption()->text(), "story_1");

    // The second press comes with no time in between, while the first turn is still running. Were
    // it queued, the page would be 3.
    story->nextButton()->action({});
    story->nextButton()->action({});
    step(0.5);
    EXPECT_EQ(story->currentPage(), 2) << "a second press while turning is ignored";
    EXPECT_FALSE(story->moving());
    EXPECT_FLOAT_EQ(story->holder()->x(), story->restingX());
    // From page 2 three of these turns reach page 5, and the last two must leave it there.
    for (int i = 0; i < 5; ++i) {
        story->nextPage();
        step(0.5);
    }
    EXPECT_EQ(story->currentPage(), 5);
    EXPECT_FALSE(story->nextButton()->visible());
    EXPECT_TRUE(story->previousButton()->visible());
    story->previousPage();
    step(0.5);
    EXPECT_EQ(story->currentPage(), 4);

    // The caption follows the language.
    game::Context::langManager()->setLocale("de");
    // Setting the locale on the manager changes what getLang() returns; the event is then sent by
    // hand to tell the screen.
    game::UserEvent e(game::UserEvent::LOCALE_CHANGE);
    game::Context::dispatcher()->dispatchEvent(e);
    EXPECT_EQ(story->caption()->text(), game::Context::getLang("story_4"));

    story->closeButton()->action({});
    EXPECT_EQ(screens.back(), game::GameApp::MAP_SCREEN);
}

TEST_F(StoryScreenTest, ASwipeTurnsWhileTheFingerIsDownAndShortOnesSpringBack)
{
    auto story = openStory();
    ASSERT_TRUE(story->built());
    auto& t = stage->touchProcessor();
    const float cx = 384, cy = 500;
    // Right on page 1: no previous page, back to rest.
    t.down(1, cx, cy);
    // Twelve moves of 10 carry the finger 120 to the right. The swipe must already be off before
    // the release, as there is nothing to turn to.
    for (int i = 1; i <= 12; ++i)
        t.move(1, cx + i * 10.0f, cy);
    EXPECT_FALSE(story->swiping());
    t.up(1, cx + 120, cy);
    step(0.3);
    EXPECT_EQ(story->currentPage(), 1);
    EXPECT_FLOAT_EQ(story->holder()->x(), story->restingX());

    // Short: back to rest on release.
    t.down(1, cx, cy);
    t.move(1, cx - 60, cy);
    t.up(1, cx - 60, cy);
    step(0.3);
    EXPECT_EQ(story->currentPage(), 1);
    EXPECT_FLOAT_EQ(story->holder()->x(), story->restingX());

    // Long: the page turns while still down; the rest of the gesture does nothing.
    t.down(1, cx, cy);
    for (int i = 1; i <= 30; ++i)
        t.move(1, cx - i * 10.0f, cy);
    // Checked before the finger lifts: somewhere past the 60 that sprang back and within these 300
    // the turn has begun. Ending on page 2, not 3, shows that the remaining moves and the release
    // added no second turn.
    EXPECT_TRUE(story->moving());
    t.up(1, cx - 300, cy);
    step(0.5);
    EXPECT_EQ(story->currentPage(), 2);
}

TEST_F(StoryScreenTest, HidingLetsThePicturesGoAndEveryVisitLoadsThemAnew)
{
    auto story = openStory();
    ASSERT_TRUE(story->built());
    EXPECT_EQ(story->loadingAttempts(), 1);
    show(game::GameApp::START_SCREEN);
    EXPECT_FALSE(story->built());
    EXPECT_EQ(story->loadingAttempts(), 0);
    // The picture itself must be gone, not just the built screen, or the next visit would have
    // nothing to load.
    EXPECT_FALSE(game::Context::assetsManager()->hasTexture("storyScreen1"));
    story = openStory();
    EXPECT_TRUE(story->built());
    EXPECT_EQ(story->loadingAttempts(), 1);
}

TEST_F(StoryScreenTest, PicturesThatNeverArriveGiveSixLoadsThenTheMapAndTheAlert)
{
    const auto empty = testsupport::makeTempDir("story-");
    useAssets(empty.string());
    auto story = app->storyScreen();
    int most = 0;
    // Keeps the highest count seen over 90 steps, or 3 simulated seconds. Reading it once at the
    // end would give 0, because leaving the screen resets it.
    auto watch = [&] {
        for (int i = 0; i < 90; ++i) {
            step(1.0 / 30);
            most = std::max(most, story->loadingAttempts());
        }
    };
    show(game::GameApp::STORY_SCREEN);
    watch();
    EXPECT_FALSE(story->built());
    EXPECT_EQ(most, 6);
    // Leaving for the map reset the count.
    EXPECT_EQ(story->loadingAttempts(), 0);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].initObj.get("error").toString(), "alert_serverError_assets");
    EXPECT_EQ(alerts[0].initObj.get("type").toString(), "simpleError");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ(screens.back(), game::GameApp::MAP_SCREEN);
    EXPECT_FALSE(app->loadingIndicator()->shown());
    ASSERT_TRUE(alerts[0].callback);
    // The app is already on its way to the map, so the last name alone would prove nothing; the
    // list must grow by exactly one.
    const size_t before = screens.size();
    alerts[0].callback();
    EXPECT_EQ(screens.size(), before + 1);
    EXPECT_EQ(screens.back(), game::GameApp::MAP_SCREEN);

    // A new visit has its own six loads.
    most = 0;
    show(game::GameApp::STORY_SCREEN);
    watch();
    EXPECT_EQ(most, 6);
    EXPECT_EQ(alerts.size(), 2u);
    std::filesystem::remove_all(empty);
}
