/*
 * Drives the map screen through a whole running app and checks what the player would see. Each
 * test opens a stage of a given size, puts a player into the models, shows the map, then reads the
 * view objects or sends taps, touches and events; time passes only through step(). The order open,
 * player, showMap matters, because the map is built from what the models hold when it is shown.
 * The models and managers reached through game::Context are shared by the views and the test, and
 * the fixture's request list records the panels and events asked for. Loops over several setups
 * tear the app down by hand between rounds.
 */
#include "game/model/PromotionsModel.h"
#include "game/MapFixture.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/PopUpManager.h"
#include "core/service/AsyncToken.h"
#include "core/utils/AlignUtil.h"
#include "game/model/DailyBonusModel.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/ActivePlayTimer.h"
#include "game/view/alerts/TimeBonusAlert.h"
#include "game/controller/ViewsMap.h"
#include "game/view/components/NotificationBubble.h"
#include "game/view/GameApp.h"
#include "game/view/map/Map.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"

#include <cmath>

using game::Map;
using platform::Value;

TEST(MapSections, WindowAroundTheScrollPosition)
{
    // The view is given as a width in sections. first and last are zero-based and inclusive, so
    // section 1 has index 0, and an empty window is written as last = first - 1.
    struct Case { int count; double ratio; double view; int first, last; };
    const Case cases[] = {
        {15, 0.0, 0, 0, 2},    // sections 1 to 3
        {15, 1.0, 0, 13, 14},  // sections 14 and 15
        {15, 0.5, 0, 6, 10},   // centre 8 (7.5 rounds up): sections 7 to 11
        {15, 0.2, 0, 1, 5},
        {15, -3, 0, 0, 2},     // out of range is clamped
        {15, NAN, 0, 0, 2},    // no position yet
        {15, 0.5, 8, 3, 13},   // a view eight sections wide: ground, not black, beyond the five
        {15, 0.5, 1.8, 6, 10}, // an ordinary landscape view keeps five
        {0, 0.5, 0, 0, -1},    // no sections: nothing to show, nothing divided
        {1, 0.7, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The centre is rounded first and the window laid around it: 15 sections at ratio 0.2 give
        // centre 3 and indices 1 to 5. At ratio 1.0 the centre is 15, one past the last index, so
        // clamping leaves only 13 and 14.
        const auto [first, last] = Map::sectionWindow(c.count, Map::centreFor(c.count, c.ratio), c.view);
        EXPECT_EQ(first, c.first) << c.count << " " << c.ratio << " " << c.view;
        EXPECT_EQ(last, c.last) << c.count << " " << c.ratio << " " << c.view;
    }
}

class MapScreenTest : public MapFixture {};

TEST_F(MapScreenTest, ShowsTheGroundAroundTheNextLevelWithTheButtonsInTheirStates)
{
    // The stage size comes first, because the zoom and the centring checked below depend on it;
    // this one is portrait.
    open(768, 1024);
    // The argument is the last level completed, so the next level, which is to carry the marker,
    // is 10.
    player(9);
    showMap();
    ASSERT_TRUE(map() && map()->visible());
    EXPECT_EQ(game::Context::screensManager()->currentScreenName(), std::optional<std::string>("mapScreen"));
    EXPECT_GE(map()->mapLevels().size(), 101u);
    EXPECT_LE(map()->displayedSections(), 5);
    EXPECT_GE(map()->displayedSections(), 1);
    // marked() is compared by address, so it must be the very button of level 10; markers() makes
    // sure that no second one was left behind on another button.
    EXPECT_EQ(marked(), &level(10));
    EXPECT_EQ(markers(), 1);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(level(n).active()) << n;
    // Level 11 is the first beyond the next level. Both the active state and the button's enabled
    // flag are checked, since one could be right without the other.
    EXPECT_FALSE(level(11).active());
    EXPECT_FALSE(level(11).level()->isEnabled());
    // Level 3 was finished with 3 stars, level 2 with 2; an open level without stars shows none.
    ASSERT_TRUE(level(3).stars());
    ASSERT_TRUE(level(2).stars());
    EXPECT_EQ(level(2).stars()->texture(), game::Context::assetsManager()->getTexture("levelStars2"));
    EXPECT_FALSE(level(10).stars());
    // Far levels stand eight sections further right than their record.
    EXPECT_FLOAT_EQ(level(81).x(), level(81).levelVO()->pos.x + 8192);
    // Levels 80 and 81 stand on either side of the shift: 80 keeps its recorded x, while 81 gets 8
    // sections of 1024 pixels, which is 8192.
    EXPECT_FLOAT_EQ(level(80).x(), level(80).levelVO()->pos.x);
    // The view centres the marked level.
    const platform::Point at = level(10).localToGlobal({0, 0});
    // Compared in stage coordinates, so the map's scroll and zoom are both included; the slack of
    // 1.5 pixels takes up rounding.
    EXPECT_NEAR(at.x, 768 / 2.0, 1.5);
    EXPECT_EQ(screen().currencyBar()->coinsText()->text(), "1,000");
}

TEST_F(MapScreenTest, ButtonPicturesFollowTheMode)
{
    EXPECT_EQ(game::MapLevel::pictureFor("words"), "mapLevelScore");
    EXPECT_EQ(game::MapLevel::pictureFor("score"), "mapLevelScore");
    EXPECT_EQ(game::MapLevel::pictureFor("boss"), "mapLevelBoss");
    EXPECT_EQ(game::MapLevel::pictureFor("jelly"), "mapLevelJelly");
    // An empty mode falls back to the score picture instead of giving an empty texture name.
    EXPECT_EQ(game::MapLevel::pictureFor(""), "mapLevelScore");
}

TEST_F(MapScreenTest, ATapOpensTheStartPanelWithALifeOrTheNoLivesAlertWithout)
{
    open(768, 1024);
    player(12);
    showMap();
    // Showing the map can send requests of its own. Clearing the list here means that the exact
    // comparison below sees the tap's requests alone.
    requests.clear();
    level(12).onTap();
    // The whole list is compared, so the order counts too: the panel is asked for before the
    // tutorial is closed, and nothing else goes out.
    EXPECT_EQ(requests, (std::vector<std::string>{"levelStarPanel", "closeTutorial"}));
    EXPECT_EQ(marked(), &level(12));
    // The third argument is the number of lives. The map is not shown again, so the tap has to
    // look up the lives when it happens and not rely on what was there when the buttons were
    // built.
    player(12, {1, 2}, 0);
    requests.clear();
    level(5).onTap();
    EXPECT_EQ(requests, (std::vector<std::string>{"noLivesAlert", "closeTutorial"}));
    requests.clear();
    // A locked level takes no tap.
    level(40).onTap();
    EXPECT_TRUE(requests.empty());
}

TEST_F(MapScreenTest, TheMarkerStaysOnTheLevelOpenedUntilTheNextLevelMoves)
{
    open(768, 1024);
    player(9);
    showMap();
    level(3).onTap();
    EXPECT_EQ(marked(), &level(3));
    // Back from level 3 with the next level still 10.
    showMap();
    // Showing the map again does not by itself put the marker back on the next level; the tapped
    // level is kept as long as the next level is unchanged.
    EXPECT_EQ(marked(), &level(3));
    // Centred as far as the map's left end allows.
    const float x3 = level(3).localToGlobal({0, 0}).x;
    // Level 3 lies too near the left end to be centred. The map would have to move right of x = 0
    // and bare the stage behind it, so it stops at 0 and the level only has to be somewhere on the
    // stage.
    EXPECT_GT(x3, 0);
    EXPECT_LT(x3, 768);
    EXPECT_NEAR(map()->x(), 0, 0.5);
    // Level 10 completed (area 2 open): the marker moves on to 11.
    player(10, {1, 2});
    showMap();
    // The next level went from 10 to 11, and that change outweighs the remembered tap on level 3.
    EXPECT_EQ(marked(), &level(11));
    EXPECT_EQ(markers(), 1);
}

TEST_F(MapScreenTest, TheZoneLockShowsBeforeItsZoneAndAPressOpensTheNextArea)
{
    open(1024, 768);
    player(9);
    showMap();
    // With level 9 completed the player still has level 10 to play in the open zone, so no lock
    // may be active yet. Entries of the list can be null and have to be tested before use.
    for (const auto& lock : map()->mapLocks())
        EXPECT_FALSE(lock && lock->active());
    // Now the next level is 11, the first one behind the lock, which is what makes its padlock
    // appear.
    player(10);
    showMap();
    int active = 0;
    game::MapLock* first = nullptr;
    for (const auto& lock : map()->mapLocks())
        if (lock && lock->active()) {
            ++active;
            first = lock.get();
        }
    ASSERT_EQ(active, 1);
    EXPECT_EQ(first->levelNo(), 11);
    ASSERT_TRUE(first->lock() && first->arrow() && first->caption());
    // The finger that comes down on the padlock opens the zone at once; its drag of the map and
    // its release open nothing more.
    requests.clear();
    // Taken before the press, so that the comparison after the gesture shows that opening the zone
    // costs nothing.
    const int coins = game::Context::userModel()->coins();
    // Held in a pointer of its own, because the lock becomes inactive at the first touch while the
    // same image still has to receive the moves and the release.
    const platform::spImage padlock = first->lock();
    const platform::Point p = padlock->localToGlobal({20, 20});
    platform::Touch t;
    t.targetRef = padlock;
    t.globalX = p.x;
    t.globalY = p.y;
    const std::vector<std::pair<float, platform::TouchPhase>> moves = {
        {0.f, platform::TouchPhase::Began}, {40.f, platform::TouchPhase::Moved}, {80.f, platform::TouchPhase::Moved},
        {80.f, platform::TouchPhase::Ended}};
    // One touch goes through all four phases. Its target stays the padlock although the finger
    // ends 80 pixels to the right, just as a real touch keeps the target it began on.
    for (const auto& [dx, phase] : moves) {
        t.globalX = p.x + dx;
        t.phase = phase;
        platform::TouchEvent e({t});
        padlock->dispatchEvent(e);
        // Checked inside the loop, right after the first phase; a check after the loop alone would
        // also pass if the zone opened only on release.
        if (phase == platform::TouchPhase::Began) {
            EXPECT_EQ(game::Context::userModel()->areas(), (std::vector<int>{1, 2})) << "opened on the press";
        }
    }
    EXPECT_EQ(game::Context::userModel()->areas(), (std::vector<int>{1, 2}));
    EXPECT_EQ(game::Context::userModel()->coins(), coins);
    // Counted over the whole gesture, so a second unlock on a move or on the release would show up
    // as 2.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "userLockRemoved"), 1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "unlockZonePanel"), 1);
    EXPECT_EQ(game::Context::userModel()->nextLevel(), 11);
    EXPECT_FALSE(first->active());
    // The marker glides to the first level of the new zone, and only one remains.
    step(2.1);
    EXPECT_EQ(marked(), &level(11));
    EXPECT_EQ(markers(), 1);
    // The panel closes with the tutorial trigger, once.
    requests.clear();
    // The loop runs over a copy, because closing a panel can take it out of the manager's list and
    // would upset an iteration over the list itself.
    for (const auto& panel : std::vector(popUps().panels()))
        panel->close();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "triggerTutorial"), 1);
}

// After a zone unlock the marker walks in 2 s from the last level of the old zone to the first of
// the new one, also when the player had opened another level's start panel in between.
TEST_F(MapScreenTest, AfterAZoneUnlockTheMarkerGlidesFromTheOldZonesLastLevel)
{
    // opened is the level whose start panel is opened before the unlock; 0 means that none is.
    struct Row {
        const char* what;
        int opened;
    };
    for (const Row& r : {Row{"straight to the lock", 0}, Row{"level 3 opened first", 3}, Row{"level 10 opened first", 10}}) {
        SCOPED_TRACE(r.what);
        open(1024, 768);
        player(10);
        showMap();
        ASSERT_EQ(marked(), &level(10));
        // The marker's resting place at level 10 is noted before any tap, since a tap on level 3
        // carries the marker away from there.
        const platform::Point from = level(10).myself()->targetPos;
        if (r.opened) {
            level(r.opened).onTap();
            ASSERT_EQ(marked(), &level(r.opened));
            for (const auto& panel : std::vector(popUps().panels()))
                panel->close();
            step(1);
        }
        game::MapLock* lock = nullptr;
        for (const auto& l : map()->mapLocks())
            if (l && l->active())
                lock = l.get();
        ASSERT_NE(lock, nullptr);
        // Called directly, without a touch, since the press itself is covered by the test above.
        lock->openZone();
        ASSERT_EQ(marked(), &level(11));
        EXPECT_EQ(markers(), 1);
        const game::MapFriend& marker = *level(11).myself();
        const platform::Point to = marker.targetPos;
        // The marker already belongs to level 11 at this moment, yet it has to be drawn at level
        // 10's place. Without this, a marker that jumped straight to its target would pass the
        // final checks.
        EXPECT_FLOAT_EQ(marker.x(), from.x) << "it sets off from level 10";
        EXPECT_FLOAT_EQ(marker.y(), from.y);
        step(1);
        // The smaller and larger x are sorted out first, so the check holds whether the new level
        // lies to the left or to the right of the old one.
        EXPECT_GT(marker.x(), std::min(from.x, to.x));
        EXPECT_LT(marker.x(), std::max(from.x, to.x)) << "half way after a second";
        // Together with the second above this makes 2.1 s, just past the 2 s of the glide, so the
        // marker must have arrived exactly.
        step(1.1);
        EXPECT_FLOAT_EQ(marker.x(), to.x);
        EXPECT_FLOAT_EQ(marker.y(), to.y);
        EXPECT_EQ(markers(), 1);
        // Called by hand so that the next row starts with a fresh app. The test framework calls it
        // once more after the body, so the fixture's TearDown has to bear being run twice in a
        // row.
        TearDown();
    }
}

// The ground zooms to fill the stage's height, so a tall phone zooms it far in; the buttons, their
// numbers, the marker and the zone lock grow with it only up to the layout's limit (1 in
// landscape, 1.2 in portrait), stay together, and a tap near a button's edge still reaches it.
// Also after the tablet turns into the tall phone's shape while the map is shown.
TEST_F(MapScreenTest, ButtonsGrowWithTheZoomOnlyUpToTheirLimitAtEveryStageShape)
{
    struct Shape {
        const char* name;
        int w, h;
        float most;
    };
    // Takes the map as it currently stands, so the same checks serve a map shown at its final size
    // and one that was resized while on display. An ASSERT in here leaves only the lambda, not the
    // test.
    auto check = [this](const Shape& s) {
        SCOPED_TRACE(s.name);
        // A wide view loads more sections behind the loading indicator, which takes the touches.
        for (int i = 0; i < 300 && map()->indicatorShown(); ++i)
            step(1.0 / 30);
        // The wait above is limited to 300 frames of 1/30 s, ten seconds; an indicator that never
        // goes away fails here instead of hanging the test.
        ASSERT_FALSE(map()->indicatorShown());
        const float zoom = map()->scaleY();
        EXPECT_NEAR(zoom, static_cast<float>(s.h) / Map::SECTION_SIZE, 0.01f) << "the ground fills the height";
        // The size expected on the stage is the zoom cut off at the limit. With sections of 1024
        // pixels, a stage 1664 high zooms to 1.625 and the buttons stop at 1.2, while one 768 high
        // zooms to 0.75 and the buttons follow it down.
        const float size = std::min(zoom, s.most);
        game::MapLevel* m = marked();
        ASSERT_NE(m, nullptr);
        const platform::Rectangle button = m->level()->getBounds(stage.get());
        // Width on the stage divided by the button's own width gives the scale that really reaches
        // the screen, whichever of its parents contributes to it.
        EXPECT_NEAR(button.width / m->level()->width(), size, 0.01f);
        const platform::Rectangle number = m->numberLabel()->getBounds(stage.get());
        EXPECT_GE(number.left(), button.left() - 1);
        EXPECT_LE(number.right(), button.right() + 1);
        EXPECT_GE(number.top(), button.top() - 1);
        EXPECT_LE(number.bottom(), button.bottom() + 1);
        const platform::Rectangle marker = m->myself()->getBounds(stage.get());
        // Bounds taken in the marker's own coordinates leave out every scale, so multiplying them
        // by size gives the height to expect on the stage.
        EXPECT_NEAR(marker.height, m->myself()->getBounds(m->myself().get()).height * size, 1);
        // The marker overlaps its button's left edge by 12 pixels before scaling. The overlap must
        // scale as well: at size 1.2 it is 14.4 pixels, and a fixed offset would pull the two
        // apart.
        EXPECT_NEAR(marker.right(), button.left() + 12 * size, 1.5) << "the marker stands beside its button";
        EXPECT_NEAR(marker.y + marker.height / 2, button.y + button.height / 2, 1.5);
        // Five points are tried: the centre and one towards each side, 0.4 of the width or height
        // away. The edge is at 0.5, so the outer points lie a tenth of the button inside it.
        const platform::Point c{button.x + button.width / 2, button.y + button.height / 2};
        for (const platform::Point d : {platform::Point{0, 0}, platform::Point{-1, 0}, platform::Point{1, 0},
                                        platform::Point{0, -1}, platform::Point{0, 1}}) {
            const platform::Point p{c.x + d.x * 0.4f * button.width, c.y + d.y * 0.4f * button.height};
            EXPECT_TRUE(hitReaches(stage->hitTest(p), m->level().get())) << "a tap at " << p.x << "," << p.y;
        }
        game::MapLock* lock = nullptr;
        for (const auto& l : map()->mapLocks())
            if (l && l->active())
                lock = l.get();
        ASSERT_TRUE(lock && lock->caption());
        EXPECT_NEAR(lock->caption()->getBounds(stage.get()).width / lock->caption()->width(), size, 0.01f);
    };
    // The names give the device's size and the numbers the stage made from it, with the shorter
    // side brought to 768: 720x1560 becomes 768 by 1560 * 768 / 720 = 1664. The last number is the
    // limit for the buttons.
    const Shape shapes[] = {{"phone 540x960", 768, 1365, 1.2f},      {"tablet 768x1024", 768, 1024, 1.2f},
                            {"phone 720x1560", 768, 1664, 1.2f},     {"square 800x800", 768, 768, 1},
                            {"landscape 1024x768", 1024, 768, 1},    {"landscape 960x540", 1365, 768, 1}};
    for (const Shape& s : shapes) {
        open(s.w, s.h);
        player(10);
        showMap();
        check(s);
        TearDown();
    }
    open(768, 1024);
    player(10);
    showMap();
    // No new map is shown here. The stage changes under the one on display, and the resize event
    // makes it lay itself out again.
    stage->setStageSize(768, 1664);
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    app->dispatchEvent(resize);
    check({"tablet turned into the tall phone's shape", 768, 1664, 1.2f});
}

TEST_F(MapScreenTest, NoLockValueChargesOrPaysCoins)
{
    // The values cover negative, zero and positive ones, large and small; each of them has to come
    // out as a price of 0, so opening a zone neither takes coins nor hands any out.
    for (int v : {-50, -1, 0, 1, 3, 1000})
        EXPECT_EQ(game::MapLock::priceOf(v), 0) << v;
}

TEST_F(MapScreenTest, PendingEventsGoOutHalfASecondAfterTheRefreshOnce)
{
    open(768, 1024);
    player(4);
    Value events = Value::array();
    Value entry = Value::object();
    entry.set("type", "levelFailedPanel");
    entry.set("data", Value::object());
    events.push(entry);
    // A null entry among the events must be passed over without disturbing the valid one before
    // it.
    events.push(Value::null());
    Value init = Value::object();
    init.set("pendingEvents", events);
    showMap(init);
    // Just past the half second after which the events go out.
    step(0.6);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "levelFailedPanel"), 1);
    // A rebuild for a language change does not send them again.
    game::Context::userModel()->setLocale("de");
    step(1);
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "levelFailedPanel"), 1);
    EXPECT_TRUE(screen().built());
}

TEST_F(MapScreenTest, HidingReleasesTheSectionsAndAnotherScreenRequestNeverLeavesBlack)
{
    open(768, 1024);
    player(4);
    showMap();
    step(1);
    auto* assets = game::Context::assetsManager();
    // Makes sure that a section texture is really loaded first; otherwise the release checked at
    // the end would prove nothing.
    EXPECT_TRUE(assets->hasTexture("map1-1"));
    // A screen the app does not have: the map stays.
    platform::Value data = platform::Value::object();
    data.set("screenName", "noSuchScreen");
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    app->dispatchEvent(e);
    EXPECT_EQ(game::Context::screensManager()->currentScreenName(), std::optional<std::string>("mapScreen"));
    EXPECT_TRUE(screen().storyButton()) << "the story screen is built, so its button shows";
    data.set("screenName", "startScreen");
    core::ScreenEvent back(core::ScreenEvent::CHANGE_SCREEN, data);
    app->dispatchEvent(back);
    // All fifteen names are tried, not just those in the window, so a section that was loaded and
    // scrolled away from would be noticed too.
    for (int i = 1; i <= 15; ++i)
        EXPECT_FALSE(assets->hasTexture("map1-" + std::to_string(i))) << i;
    EXPECT_FALSE(screen().built());
    EXPECT_TRUE(screen().welcomePanelDisplayed());
}

TEST_F(MapScreenTest, ASweepLoadsEachSectionOnceAndTheIndicatorNeverSticks)
{
    open(1024, 768);
    player(1);
    showMap();
    auto* assets = game::Context::assetsManager();
    // Someone else's file waits in the queue that nobody starts: the map's sections join it and
    // the map starts the load itself, without leaving the indicator up.
    assets->enqueueTextures({"/assets/graphics/mobile/storyScreen1.png"});
    auto& sheet = *screen().sheet();
    // One drag step a frame, 200 pixels each, from the first section to the last.
    for (int k = 0; k < 200 && sheet.scrollPos().x < 1; ++k) {
        // A negative x drags the ground to the left and moves the position from 0 towards 1. The
        // 200 rounds could cover 40,000 pixels, far more than 15 sections of 1024, so the loop
        // normally ends at the right end and not at its limit.
        sheet.scroll({-200.0f, 0});
        // The change event is sent by hand after each scroll, as one drag step, so that the map
        // can bring its window up to date.
        platform::Event change(core::TouchSheet::CHANGE);
        sheet.dispatchEvent(change);
        step(1.0 / 30);
    }
    step(1);
    EXPECT_FALSE(app->loadingIndicator()->shown());
    EXPECT_FALSE(map()->indicatorShown());
    EXPECT_NEAR(sheet.scrollPos().x, 1.0, 1e-3);
    // At the right end the window is cut off: for position 1.0 it holds only the last two
    // sections, so fewer than five is correct here.
    EXPECT_GE(map()->displayedSections(), 2);
    // The window overlaps itself from frame to frame, so a section is wanted many times during the
    // sweep. A count of 1 shows that it was requested only at the first of them, and 15 names show
    // that none was missed.
    for (const auto& [name, n] : map()->sectionRequests())
        EXPECT_EQ(n, 1) << name;
    EXPECT_EQ(map()->sectionRequests().size(), 15u);
    // The file that was queued first has to be loaded along with the sections, not dropped when
    // the map starts the queue.
    EXPECT_TRUE(assets->hasTexture("storyScreen1"));
}

TEST_F(MapScreenTest, BarsReadTheModels)
{
    open(1024, 768);
    player(3);
    showMap();
    auto& lives = *screen().livesBar();
    EXPECT_EQ(lives.livesText()->text(), "5");
    EXPECT_EQ(lives.countdownText()->text(), "--:--");
    platform::Value l = platform::Value::object();
    // Seven lives in five slots: nothing is left to refill, so there is no time to count down to.
    l.set("lives", 7);
    l.set("lifeSlots", 5);
    game::Context::livesModel()->loadLives(l);
    EXPECT_EQ(lives.countdownText()->text(), "--:--") << "lives above the slots show no countdown";
    auto& coins = *screen().currencyBar();
    // The map is not shown again; the bar has to follow the model by itself, from 1,000 to 999.
    game::Context::userModel()->alterCoins(-1);
    EXPECT_EQ(coins.coinsText()->text(), "999");
}

TEST_F(MapScreenTest, EachDisplayedSectionShowsItsOwnPictureInItsPlace)
{
    open(768, 1024);
    player(52, {1, 2, 3, 4, 5});
    showMap();
    // Gives the section textures time to load before the pictures are compared.
    step(2);
    auto* assets = game::Context::assetsManager();
    int shown = 0;
    for (size_t i = 0; i < map()->mapSections().size(); ++i)
        if (const auto& s = map()->mapSections()[i]) {
            ++shown;
            EXPECT_EQ(s->texture(), assets->getTexture("map1-" + std::to_string(i + 1))) << i;
            // Sections stand 1024 pixels apart and one pixel to the left, so index 6 is at 6143.
            // The index is zero-based while the texture names start at 1. Entries without a
            // section are null and skipped.
            EXPECT_FLOAT_EQ(s->x(), static_cast<float>(i) * 1024 - 1) << i;
            EXPECT_EQ(s->parent(), map()->getChildAt(0).get()) << i;
        }
    EXPECT_GE(shown, 3);
    EXPECT_EQ(marked(), &level(53));
    // The marked level's section is on display.
    EXPECT_TRUE(map()->mapSections()[static_cast<size_t>(level(53).x() / 1024)]);
}

TEST_F(MapScreenTest, TheTimeBonusAlertAsksForTheAwardOnEitherButtonAndClosesAtOnce)
{
    open(768, 1024);
    player(3);
    showMap();
    for (bool viaClose : {false, true}) {
        game::OpenAlertEvent request(game::OpenAlertEvent::TIME_BONUS_COINS_ALERT);
        app->dispatchEvent(request);
        step(0.5);
        game::TimeBonusAlert* alert = nullptr;
        for (const auto& p : popUps().panels())
            if (auto* a = dynamic_cast<game::TimeBonusAlert*>(p.get()))
                alert = a;
        ASSERT_TRUE(alert) << viaClose;
        EXPECT_TRUE(alert->collectButton() && alert->closeButton());
        // Takes back the award asked for in the round before, so the flag seen after onCollect
        // comes from this alert.
        game::Context::userModel()->activePlay()->restart();
        EXPECT_FALSE(game::Context::userModel()->activePlay()->awarding());
        alert->onCollect();
        EXPECT_TRUE(game::Context::userModel()->activePlay()->awarding()) << "the award is asked for";
        step(0.5);
        for (const auto& p : popUps().panels())
            EXPECT_EQ(dynamic_cast<game::TimeBonusAlert*>(p.get()), nullptr) << "closed without waiting";
    }
}

TEST_F(MapScreenTest, ABadgeCountsAndShrinksAwayAtZero)
{
    open(768, 1024);
    // The badge gets a function and not a number. It reads this variable through the reference, so
    // the variable has to outlive the badge's use of it.
    int gifts = 2;
    // A parent of its own, so that its number of children tells directly whether the badge is
    // still there.
    auto holder = std::make_shared<platform::Sprite>();
    app->addChild(holder);
    auto badge = std::make_shared<game::NotificationBubble>(game::ViewsMap::view(), game::NotificationBubble::FRIEND_GIFT_TYPE,
                                                            [&gifts] { return gifts; });
    holder->addChild(badge);
    EXPECT_EQ(badge->label()->text(), "2");
    gifts = 0;
    platform::Event accepted("acceptGift");
    app->dispatchEvent(accepted);
    EXPECT_EQ(badge->label()->text(), "0");
    // The text changes at once, but the badge stays in place until its shrinking is over and only
    // then leaves its parent.
    EXPECT_EQ(holder->numChildren(), 1);
    step(1.1);
    EXPECT_EQ(holder->numChildren(), 0);
}

// A returning player whose server granted today's free spin, in a build that switches the
// daily bonus on (the game ships it off).
class MapBonusTest : public MapScreenTest {
protected:
    int bonusRequests = 0;

    void open(int w, int h)
    {
        // The base version sets the app up first; the switch is then turned on before showMap
        // builds the screen that depends on it. The tests of this class call this version, as it
        // hides the inherited one.
        MapScreenTest::open(w, h);
        game::Context::gameSettings()->map.dailyBonus = true;
    }

    // A promotion list of one game, so the map has its more-games button.
    static void registerOneGame()
    {
        Value game = Value::object();
        game.set("name", "Tide Pool");
        Value games = Value::object();
        // The key "tide" has to match the entry in gamesOrder below, which refers to the game by
        // that key and not by its name.
        games.set("tide", game);
        Value list = Value::object();
        list.set("gamesList", games);
        Value order = Value::array();
        order.push("tide");
        list.set("gamesOrder", order);
        game::Context::get<game::PromotionsModel>()->setCrossPromotion(list);
    }

    // Prepares a player with a daily bonus record but does not show the map, so a test can still
    // change something before that. The counter goes back to 0 because some tests call this once
    // per round.
    void openWithSpin(bool freeSpin = true)
    {
        bonusRequests = 0;
        open(768, 1024);
        player(5);
        Value state = Value::object();
        state.set("freeSpin", freeSpin);
        state.set("returnDays", 2);
        game::Context::dailyBonusModel()->loadDailyBonus(state);
        // Counts the requests for the panel, whoever sends them, so a test can tell "never asked
        // for" from "asked for and closed again".
        app->addEventListener(game::OpenPanelEvent::DAILY_BONUS_PANEL, [this](platform::Event&) { ++bonusRequests; }, this);
    }
    void changeScreen(const char* name)
    {
        Value data = Value::object();
        data.set("screenName", name);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        app->dispatchEvent(e);
    }
    std::shared_ptr<game::DailyBonusPanel> bonusPanel() { return popUps().getPanel<game::DailyBonusPanel>(); }
    // Looks only among the direct children of the button's container and gives null when there is
    // no badge. The pointer owns nothing and is good only while the badge stays on the button.
    game::NotificationBubble* badgeOf(const core::Button& b)
    {
        for (const auto& c : b.container()->children())
            if (auto* badge = dynamic_cast<game::NotificationBubble*>(c.get()))
                return badge;
        return nullptr;
    }
};

TEST_F(MapBonusTest, TheSlotMachineOpensByItselfASecondAfterTheFirstShowingOnly)
{
    openWithSpin();
    ASSERT_TRUE(game::MapScreen::ENABLE_DAILY_BONUS());
    showMap();
    // The two steps lie on either side of the second: 0.8 s is too early, 1.2 s is late enough.
    step(0.8);
    EXPECT_EQ(bonusRequests, 0) << "not before a second has passed";
    step(0.4);
    EXPECT_EQ(bonusRequests, 1);
    ASSERT_TRUE(bonusPanel());
    EXPECT_TRUE(game::Context::dailyBonusModel()->shownAutomatically());
    bonusPanel()->close();
    step(3);
    EXPECT_EQ(bonusRequests, 1) << "closed, it does not come back";
    // Away and back on the map in the same run: the free spin is still there, the panel is not.
    changeScreen("storyScreen");
    step(0.5);
    showMap();
    step(3);
    EXPECT_EQ(bonusRequests, 1);
    EXPECT_FALSE(bonusPanel());
}

TEST_F(MapBonusTest, LeavingTheMapWithinTheSecondCancelsTheSlotMachineForTheRun)
{
    openWithSpin();
    showMap();
    // Leaves well before the second is up, so the opening is still pending when the screen
    // changes.
    step(0.3);
    changeScreen("storyScreen");
    step(2);
    EXPECT_EQ(bonusRequests, 0);
    // The second showing is left undisturbed for three seconds and still brings nothing: the
    // chance belonged to the first showing and is gone.
    showMap();
    step(3);
    EXPECT_EQ(bonusRequests, 0);
}

TEST_F(MapBonusTest, TheSlotMachineWaitsUntilTheOpenPanelIsClosed)
{
    openWithSpin();
    showMap();
    // The other panel opens within the first second, so it is already there when the slot machine
    // becomes due.
    game::OpenPanelEvent other(game::OpenPanelEvent::LOCALES_PANEL);
    app->dispatchEvent(other);
    step(3);
    ASSERT_EQ(popUps().panelsNo(), 1);
    EXPECT_EQ(bonusRequests, 0) << "never over another panel";
    // Closed, and the next one follows a moment later, as a tutorial's next step does; shifted
    // each time, so the gap meets every point of the waiting checks.
    for (int i = 0; i < 5; ++i) {
        for (const auto& panel : std::vector(popUps().panels()))
            panel->close();
        // Closing may take some frames. The wait goes on until no panel is left, for 60 frames or
        // two seconds at most, so that the 0.3 s gap below starts from a truly empty screen.
        for (int f = 0; f < 60 && popUps().panelsNo() > 0; ++f)
            step(1.0 / 30);
        ASSERT_EQ(popUps().panelsNo(), 0);
        step(0.3);
        game::OpenPanelEvent next(game::OpenPanelEvent::LOCALES_PANEL);
        app->dispatchEvent(next);
        // The next panel stays for 0.5 s in the first round and 0.9 s in the last, which moves the
        // following gap by a tenth of a second each time.
        step(0.5 + 0.1 * i);
    }
    EXPECT_EQ(bonusRequests, 0) << "not in the gap between two panels";
    for (const auto& panel : std::vector(popUps().panels()))
        panel->close();
    step(2);
    EXPECT_EQ(bonusRequests, 1);
    EXPECT_TRUE(bonusPanel());
}

TEST_F(MapBonusTest, TheBonusButtonAndItsBadgeFollowTheServersRecord)
{
    // loaded tells whether a record reaches the model at all; a null badge means that the button
    // must carry none.
    struct Case { const char* name; bool loaded, freeSpin; bool shown; const char* badge; };
    const Case cases[] = {
        {"free spin today", true, true, true, "1"},
        {"spin used today", true, false, true, nullptr},
        {"no record (offline start)", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loaded)
            openWithSpin(c.freeSpin);
        else {
            open(768, 1024);
            player(5);
        }
        showMap();
        const core::spButton& button = screen().dailyBonusButton();
        // The button is expected in every case. Without a record it exists but is hidden, so
        // visibility is what tells the cases apart.
        ASSERT_TRUE(button);
        EXPECT_EQ(button->visible(), c.shown);
        game::NotificationBubble* badge = badgeOf(*button);
        EXPECT_EQ(badge != nullptr, c.badge != nullptr);
        if (badge && c.badge) {
            EXPECT_EQ(badge->label()->text(), c.badge);
        }
        if (c.shown) {
            // In from 200 px below after a second, in place 1.5 s later; a turn meanwhile keeps it going.
            const float at = button->container()->y();
            EXPECT_NEAR(at, game::MapScreen::BONUS_SLIDE_DISTANCE, 40);
            stage->setStageSize(1024, 768);
            core::ScreenEvent turned(core::ScreenEvent::RESIZE);
            app->dispatchEvent(turned);
            // Past the one second of waiting, so the button is on its way: higher than where it
            // started but not yet in place, in spite of the turn.
            step(1.2);
            EXPECT_GT(button->container()->y(), 0.5f);
            EXPECT_LT(button->container()->y(), at);
            // 1.2 s and 1.5 s make 2.7 s, more than the second of waiting and the 1.5 s of sliding
            // together.
            step(1.5);
            EXPECT_NEAR(button->container()->y(), 0, 0.5);
        }
        TearDown();
        // Lets go of the old app before the next round opens another. After the last round the
        // fixture is torn down again without an app, which its TearDown has to allow for.
        app.reset();
    }
}

TEST_F(MapBonusTest, UsingTheFreeSpinShrinksTheBadgeAway)
{
    openWithSpin();
    showMap();
    game::NotificationBubble* badge = badgeOf(*screen().dailyBonusButton());
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->label()->text(), "1");
    // The spin's reply as the model takes it: the free spin is gone and "freeSpinUsed" goes out.
    game::DailyBonusModel& bonus = *game::Context::dailyBonusModel();
    // Replaces the server call with one that answers after 0.1 s. The delayed call holds the token
    // by shared pointer, so it still exists when the result is applied, and the answer comes after
    // spinSlots has returned, as a real one would.
    bonus.services().callSpin = [](bool) {
        auto token = std::make_shared<core::AsyncToken>();
        game::Context::juggler().delayCall(token.get(), 0.1, [token] { token->applyResult(Value("100")); });
        return token;
    };
    bonus.spinSlots([](const Value&) {});
    step(0.3);
    EXPECT_FALSE(bonus.freeSpin());
    // Still the same badge, now showing 0: it is shrinking, not removed at once or replaced by a
    // new one.
    ASSERT_EQ(badgeOf(*screen().dailyBonusButton()), badge);
    EXPECT_EQ(badge->label()->text(), "0");
    step(1.2);
    // The badge is looked up afresh, because the earlier pointer may refer to an object that no
    // longer exists.
    EXPECT_EQ(badgeOf(*screen().dailyBonusButton()), nullptr);
}

TEST_F(MapBonusTest, TheMoreGamesButtonNeedsThePromotionList)
{
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "list registered" : "no list");
        open(768, 1024);
        player(5);
        if (listed) {
            registerOneGame();
            ASSERT_TRUE(game::Context::get<game::PromotionsModel>()->hasCrossPromotion());
        }
        showMap();
        // Without a list the button is not merely hidden but not made at all, so the getter gives
        // null.
        EXPECT_EQ(screen().moreGamesButton() != nullptr, listed);
        if (listed) {
            screen().moreGamesButton()->action({});
            step(0.5);
            EXPECT_EQ(game::Context::screensManager()->currentScreenName(), std::optional<std::string>("promoScreen"));
        }
        TearDown();
        app.reset();
    }
}

TEST_F(MapBonusTest, TheWelcomePanelTakesTheFirstShowingOfARegisteredGuest)
{
    openWithSpin();
    // Set after the app is open and before the map is shown, because it decides what the first
    // showing brings.
    game::Context::instance().guestFlag = true;
    int welcome = 0;
    app->addEventListener(game::OpenPanelEvent::WELCOME_PANEL, [&welcome](platform::Event&) { ++welcome; }, this);
    showMap();
    step(3);
    EXPECT_EQ(welcome, 1);
    EXPECT_EQ(bonusRequests, 0) << "no automatic daily bonus on the welcome panel's showing";
    for (const auto& panel : std::vector(popUps().panels()))
        panel->close();
    // Closing the welcome panel must not let the daily bonus slip in afterwards; that showing was
    // used up by the welcome.
    step(3);
    EXPECT_EQ(bonusRequests, 0);
}

TEST_F(MapBonusTest, EachSideButtonOpensItsScreenOrPanel)
{
    using Getter = const core::spButton& (game::MapScreen::*)() const;
    // Each row names either a screen or a panel and leaves the other null, which selects the check
    // made after the press.
    struct Case { const char* name; Getter button; const char* screen; const char* panel; };
    const Case cases[] = {
        {"story", &game::MapScreen::storyButton, "storyScreen", nullptr},
        {"daily bonus", &game::MapScreen::dailyBonusButton, nullptr, "DailyBonusPanel"},
        {"gifts", &game::MapScreen::giftsButton, nullptr, "GiftsPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithSpin();
        showMap();
        // A copy of the pointer, not a reference into the screen: the action may change screens
        // and drop the button while it is still running.
        const core::spButton b = (screen().*c.button)();
        ASSERT_TRUE(b);
        b->action({});
        step(0.5);
        if (c.screen) {
            EXPECT_EQ(game::Context::screensManager()->currentScreenName(), std::optional<std::string>(c.screen));
        }
        if (c.panel) {
            ASSERT_EQ(popUps().panelsNo(), 1);
            const auto& p = *popUps().panels().front();
            // The text of a type's name differs between compilers but contains the class name, so
            // it is searched for and not compared as a whole.
            EXPECT_NE(std::string(typeid(p).name()).find(c.panel), std::string::npos) << typeid(p).name();
        }
        TearDown();
        app.reset();
    }
}

// The side buttons' labels stand in boxes their texts shrink into (every language fits every box,
// ButtonLabelFit); side by side, the boxes must not run into each other or off the stage, or two
// long words ("Tagesbonus", "Geschichte") print over one another.
TEST_F(MapBonusTest, TheSideButtonsLabelBoxesKeepClearOfEachOtherAndOnTheStage)
{
    for (const auto& [w, h] : {std::pair{768, 1024}, std::pair{1024, 768}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        open(w, h);
        player(5);
        Value state = Value::object();
        state.set("freeSpin", true);
        game::Context::dailyBonusModel()->loadDailyBonus(state);
        registerOneGame();
        showMap();
        step(3); // the bonus button's slide in
        std::vector<std::pair<std::string, platform::Rectangle>> boxes;
        for (const auto& [name, b] : {std::pair{"gifts", screen().giftsButton()}, std::pair{"story", screen().storyButton()},
                                      std::pair{"games", screen().moreGamesButton()},
                                      std::pair{"daily bonus", screen().dailyBonusButton()}}) {
            ASSERT_TRUE(b) << name; // the gifts button shows to a connected player: placed all the same
            ASSERT_TRUE(b->labelField()) << name;
            // Measured in stage coordinates, since the labels sit in different buttons and could
            // not be compared in their own.
            boxes.emplace_back(name, b->labelField()->getBounds(stage.get()));
        }
        for (size_t i = 0; i < boxes.size(); ++i) {
            const platform::Rectangle& a = boxes[i].second;
            EXPECT_GE(a.x, 0) << boxes[i].first;
            EXPECT_LE(a.x + a.width, w) << boxes[i].first;
            EXPECT_LE(a.y + a.height, h) << boxes[i].first;
            // Starting at i + 1 takes each pair once: four boxes make six pairs.
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const platform::Rectangle& b = boxes[j].second;
                // A few pixels between them, or two words that fill their boxes read as one.
                constexpr float gap = 4;
                // Being clear on one side is enough. Sideways there must be 4 pixels, so a box
                // ending at x = 100 needs its neighbour to start at 104 or later; one above the
                // other, they may touch.
                const bool apart = a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << boxes[i].first << " (" << a.x << ", " << a.y << ", " << a.width << " x " << a.height
                                   << ") runs into " << boxes[j].first << " (" << b.x << ", " << b.y << ", " << b.width
                                   << " x " << b.height << ")";
            }
        }
        TearDown();
        app.reset();
    }
}
