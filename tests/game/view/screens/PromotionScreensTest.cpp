/*
 * Tests the promotion carousel screen and the no-lives screen, from the rule that decides whether
 * they appear to the store page a tap opens. Server records go into PromotionsModel, a screen
 * change event or a direct call shows a screen built from them, and the checks read the carousel,
 * the recorded links and the recorded map requests. One fixture runs the whole app through its
 * Context, while the other hands the screens their services and requires that no Context exists.
 * Pure rules and record readers are tested as tables without a fixture. Carousel motion needs time
 * to be advanced before its result is checked.
 */
#include "game/ShellFixture.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/utils/Random.h"
#include "game/controller/SetupMap.h"
#include "game/model/GameSettings.h"
#include "game/model/LivesModel.h"
#include "game/model/PromotionsModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/NoLivesPromotionScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "game/view/screens/ScreenNames.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"
#include "platform/device/LinkOpener.h"
#include "platform/value/Json.h"
#include "support/GameDataFiles.h"

#include <fstream>
#include <sstream>

using game::NoLivesPromotionScreen;
using game::PromotionScreen;
using platform::Value;

namespace {

Value json(const std::string& text) { return platform::parseJson(text); }

// Stands in for the device's link opener and keeps each launched address in order. An address
// refused earlier never reaches launch, so an unchanged length of opened proves that a tap opened
// nothing.
class RecordingLinks : public platform::LinkOpener {
public:
    std::vector<std::string> opened;

protected:
    bool launch(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
};

// Three games a, b, c; b has no Amazon page. The order also names a game that is not listed.
const char* kList = R"J({"gamesOrder": ["a", "ghost", "b", "c"], "gamesList": {
    "a": {"gameId": "11", "gameName": "Game A", "picMed": "", "iosUrl": "https://apps.example/a", "googleUrl": "market://details?id=a", "awsUrl": "amzn://apps/android?p=a"},
    "b": {"gameId": "22", "gameName": "Game B", "picMed": "", "iosUrl": "javascript:alert(1)", "googleUrl": "http://plain.example/b"},
    "c": {"gameId": "33", "gameName": "Game C", "picMed": "", "iosUrl": "itms-apps://apps.example/c", "googleUrl": "market://details?id=c"}}})J";

} // namespace

// Runs the screens inside the started app. mapRequests holds the initObj of each change to the
// map, so a test can tell both that a screen went back and what it handed over.
class PromotionScreensTest : public ShellFixture {
protected:
    RecordingLinks links;
    std::vector<Value> mapRequests;

    // The recording opener is put in place from the constructor because it has to be known before
    // SetUp starts the shell. The lambda stores a pointer to a member of this fixture, which
    // therefore has to outlive the app.
    PromotionScreensTest()
    {
        machineSetup = [this](game::Context::Machine& m) { m.links = &links; };
    }

    void SetUp() override
    {
        ShellFixture::SetUp();
        start2();
    }

    // Second half of the start, kept apart from SetUp so that a test which restarts the shell at
    // another stage size can repeat it. Layout data and atlases are loaded before createScreens.
    // The config registered here can be replaced later by a test, as the screens read it when they
    // are shown.
    void start2()
    {
        game::Context::layoutSettings()->layoutData = testsupport::gameDataJson("LAYOUT.json");
        loadAtlases(game::Context::setupMap()->commonAtlases());
        app->createScreens();
        game::Context::registerConfig(json(R"({"PROMO_LEVELS": {"showFirstAfter": 10, "showAfterGames": 3, "showChance": 1}})"));
        // Changes to other screens pass through the same event, so the name is filtered here.
        // Going to the start screen merely to hide a promotion adds nothing to mapRequests.
        game::Context::dispatcher()->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [this](core::ScreenEvent& e) {
            if (e.screenName.value_or("") == game::GameApp::MAP_SCREEN)
                mapRequests.push_back(e.initObj);
        });
    }

    // Changes screen the way the app does, by dispatching the event. The tests inspect the screen
    // straight after this returns, with no time advanced. Without an init argument the event
    // carries an undefined initObj.
    void show(const std::string& name, const Value& init = Value())
    {
        Value d = Value::object();
        d.set("screenName", name);
        d.set("initObj", init);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, d);
        game::Context::dispatcher()->dispatchEvent(e);
    }

    game::PromotionsModel& promotions() { return *game::Context::get<game::PromotionsModel>(); }

    // The carousel index runs from 0 downwards as the strip moves left, so it is negated to get a
    // list position: index -2 is record 2. A missing record gives an empty name, which fails a
    // comparison instead of crashing the test.
    std::string frontName(const game::PromotionCarousel& c)
    {
        const game::PromotionGame* front = c.recordAt(-c.currentIndex());
        return front ? front->gameName : std::string();
    }

    // Plays one finger from press to release at a constant height. The moves are interpolated, so
    // a drag of 400 units in 10 steps moves 40 at a time and the last move already lies on toX
    // before the release.
    void drag(float fromX, float y, float toX, int steps = 10)
    {
        auto& t = stage->touchProcessor();
        t.down(1, fromX, y);
        for (int i = 1; i <= steps; ++i)
            t.move(1, fromX + (toX - fromX) * static_cast<float>(i) / steps, y);
        t.up(1, toX, y);
    }
};

TEST(PromotionRule, ShouldDisplayFollowsTheSwitchesCountersAndChance)
{
    // One row of inputs for the rule. promo is JSON text parsed for each row, so the text null
    // stands for a config without a promotion record.
    struct Case {
        const char* name;
        bool enabled, online, list;
        const char* promo;
        int completed, sessions;
        double draw;
        bool expected;
    };
    // With this record the level must be at least 10, the session count a multiple of 3 and the
    // draw no higher than 0.5. The first row sits on two of these limits, level 10 and draw 0.5,
    // and still passes. Level 9, session 7 and draw 0.51 each fail on their own, while session 0
    // passes because 0 is a multiple of 3.
    const char* ok = R"({"showFirstAfter": 10, "showAfterGames": 3, "showChance": 0.5})";
    const Case cases[] = {
        {"all hold", true, true, true, ok, 10, 6, 0.5, true},
        {"switch off", false, true, true, ok, 10, 6, 0.1, false},
        {"offline", true, false, true, ok, 10, 6, 0.1, false},
        {"no list", true, true, false, ok, 10, 6, 0.1, false},
        {"no record", true, true, true, "null", 10, 6, 0.1, false},
        {"too early", true, true, true, ok, 9, 6, 0.1, false},
        {"not a period", true, true, true, ok, 12, 7, 0.1, false},
        {"first session counts", true, true, true, ok, 12, 0, 0.1, true},
        {"unlucky", true, true, true, ok, 12, 3, 0.51, false},
        {"zero period", true, true, true, R"({"showFirstAfter": 1, "showAfterGames": 0, "showChance": 1})", 5, 6, 0, false},
        {"no period", true, true, true, R"({"showFirstAfter": 1, "showChance": 1})", 5, 6, 0, false},
        {"no chance", true, true, true, R"({"showFirstAfter": 1, "showAfterGames": 2})", 5, 6, 0, false},
        {"no first level", true, true, true, R"({"showAfterGames": 2, "showChance": 1})", 5, 6, 0, false},
        {"chance one", true, true, true, R"({"showFirstAfter": 1, "showAfterGames": 2, "showChance": 1})", 5, 6, 0.999, true},
    };
    for (const Case& c : cases) {
        PromotionScreen::DisplayRule r;
        r.enabled = c.enabled;
        r.online = c.online;
        r.hasList = c.list;
        r.promoLevels = platform::parseJson(c.promo);
        r.lastCompletedLevel = c.completed;
        r.gameSessions = c.sessions;
        // Counts how often the rule asks for a random number. More than one draw for a decision
        // would change the odds that showChance promises, so at most one is allowed, also in rows
        // that are refused.
        int draws = 0;
        r.draw = [&] {
            ++draws;
            return c.draw;
        };
        EXPECT_EQ(PromotionScreen::shouldDisplay(r), c.expected) << c.name;
        EXPECT_LE(draws, 1) << c.name;
    }
}

TEST_F(PromotionScreensTest, TheListDropsOrderKeysWithoutAGameAndEachShowingBringsTheNextGameToTheFront)
{
    // The order has four keys, but ghost has no entry in gamesList and is dropped as the list is
    // stored. That leaves a, b, c, so position 1 is b and not ghost.
    promotions().setCrossPromotion(json(kList));
    const Value order = promotions().crossPromotion().get("gamesOrder");
    ASSERT_EQ(order.length(), 3u);
    EXPECT_EQ(order.get(size_t(1)).toString(), "b");

    // Each showing rotates the order by one: a, b, c becomes b, c, a here and c, a, b at the
    // second showing. The front banner is drawn at full size and its neighbour at 0.8.
    show(game::GameApp::PROMO_SCREEN);
    auto screen = app->promoScreen();
    ASSERT_TRUE(screen->built());
    ASSERT_EQ(screen->carousel()->count(), 3);
    EXPECT_EQ(frontName(*screen->carousel()), "Game B");
    EXPECT_FLOAT_EQ(screen->carousel()->banner(0)->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(screen->carousel()->banner(1)->scaleX(), 0.8f);
    // Hiding releases the contents but not the screen object, so the same screen pointer serves
    // the next showing. The carousel is built anew and has to be fetched again from the screen.
    show(game::GameApp::START_SCREEN);
    EXPECT_FALSE(screen->built()) << "released when hidden";
    show(game::GameApp::PROMO_SCREEN);
    EXPECT_EQ(frontName(*screen->carousel()), "Game C");
    // The no-lives screen reads the same, rotated order.
    EXPECT_EQ(promotions().orderedGames().at(0).gameName, "Game C");
}

TEST_F(PromotionScreensTest, AShowingAtTheFirstPromotedLevelKeepsTheOrder)
{
    promotions().setCrossPromotion(json(kList));
    // Replaces the fixture's showFirstAfter of 10 with 0, which matches the level of this test's
    // player. At that level the first showing leaves the order alone, so Game A stays in front.
    game::Context::registerConfig(json(R"({"PROMO_LEVELS": {"showFirstAfter": 0, "showAfterGames": 3, "showChance": 1}})"));
    show(game::GameApp::PROMO_SCREEN);
    EXPECT_EQ(frontName(*app->promoScreen()->carousel()), "Game A");
    game::Context::registerConfig(Value());
    show(game::GameApp::START_SCREEN);
    show(game::GameApp::PROMO_SCREEN);
    EXPECT_EQ(frontName(*app->promoScreen()->carousel()), "Game A") << "no record: no rotation";
}

TEST_F(PromotionScreensTest, DragsStepOneBannerAtATimeAndAShortTouchOnTheFrontOpensOnlyAStorePage)
{
    game::Context::gameSettings()->mobileSimulator = true;
    promotions().setCrossPromotion(json(kList));
    // showFirstAfter 0 prevents the rotation, so the banners stand in the order A, B, C and the
    // rest of the test can count on index 0 being A, -1 being B and -2 being C.
    game::Context::registerConfig(json(R"({"PROMO_LEVELS": {"showFirstAfter": 0, "showAfterGames": 1, "showChance": 1}})"));
    show(game::GameApp::PROMO_SCREEN);
    auto carousel = app->promoScreen()->carousel();
    const float y = carousel->y();
    const float mid = static_cast<float>(core::AlignUtil::STAGE_WIDTH()) / 2;

    // A tap on the front banner (A): its iOS page, as the simulator opens it.
    stage->touchProcessor().down(1, mid, y);
    // The finger travels 5 units between press and release and this still counts as a tap, so a
    // slightly unsteady touch opens the page.
    stage->touchProcessor().up(1, mid + 5, y);
    EXPECT_EQ(links.opened, std::vector<std::string>{"https://apps.example/a"});

    // Right while the first is in front springs back.
    drag(mid, y, mid + 400);
    // Gives the spring-back time to finish. Both the index and the resting position are checked,
    // since a strip left between two places could still report index 0.
    step(0.6);
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_FLOAT_EQ(carousel->x(), carousel->positionOf(0));

    // A long drag to the left makes one step only, and taps nothing.
    drag(mid + 100, y, mid - 600);
    step(0.6);
    EXPECT_EQ(carousel->currentIndex(), -1);
    EXPECT_FLOAT_EQ(carousel->banner(1)->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(carousel->banner(0)->scaleX(), 0.8f);
    EXPECT_EQ(links.opened.size(), 1u);

    // B's page is a script address: refused.
    stage->touchProcessor().down(1, mid, y);
    stage->touchProcessor().up(1, mid, y);
    EXPECT_EQ(links.opened.size(), 1u);

    // Brings C to the front for the platform checks. The simulator flag is then cleared, because
    // while it is set the iOS page is chosen whatever the platform name says.
    drag(mid + 100, y, mid - 600);
    step(0.6);
    game::Context::gameSettings()->mobileSimulator = false;
    game::Context::gameSettings()->platform = "Amazon";
    stage->touchProcessor().down(1, mid, y);
    stage->touchProcessor().up(1, mid, y);
    EXPECT_EQ(links.opened.size(), 1u) << "C has no Amazon page";
    game::Context::gameSettings()->platform = "Android";
    stage->touchProcessor().down(1, mid, y);
    stage->touchProcessor().up(1, mid, y);
    EXPECT_EQ(links.opened.back(), "market://details?id=c");
    // Left while the last is in front springs back.
    drag(mid + 100, y, mid - 600);
    step(0.6);
    EXPECT_EQ(carousel->currentIndex(), -2);
}

TEST_F(PromotionScreensTest, ClosingHandsThePendingEventsToTheMapAndNoListGoesBackAtOnce)
{
    // With no list there is nothing to show, so the screen asks for the map during this very call.
    // The pending events must travel along, otherwise the level complete panel waiting behind the
    // promotion would be lost.
    show(game::GameApp::PROMO_SCREEN, json(R"({"pendingEvents": [{"type": "levelCompletePanel"}]})"));
    ASSERT_EQ(mapRequests.size(), 1u) << "without a list";
    EXPECT_EQ(mapRequests[0].get("pendingEvents").get(size_t(0)).get("type").toString(), "levelCompletePanel");

    promotions().setCrossPromotion(json(kList));
    // This showing has no init data. The map request is still an object but has no pendingEvents,
    // which proves that the events of the earlier showing are not kept and delivered twice.
    show(game::GameApp::PROMO_SCREEN);
    app->promoScreen()->closeButton()->action({});
    ASSERT_EQ(mapRequests.size(), 2u);
    EXPECT_TRUE(mapRequests[1].isObject());
    EXPECT_TRUE(mapRequests[1].get("pendingEvents").isUndefined());
}

TEST_F(PromotionScreensTest, TheNoLivesScreenBringsTheServersGameToTheFrontAfterATenthOfASecond)
{
    promotions().setCrossPromotion(json(kList));
    // The game is named by the number 33, which reads as the id of Game C. This screen does not
    // rotate the order, so C is at position 2 and the carousel has to reach index -2.
    promotions().setNoLivesPromotion(json(R"({"text": "Out of lives?", "game_name": 33})"));
    show(game::GameApp::NO_LIVES_PROMO_SCREEN);
    auto screen = app->noLivesPromoScreen();
    ASSERT_TRUE(screen->carousel());
    EXPECT_EQ(screen->title()->text(), "Out of lives?");
    EXPECT_EQ(screen->carousel()->currentIndex(), 0);
    // The index takes its new value as soon as the delay ends, while the banners are still moving.
    // The name and the scale are checked after a further 0.6 seconds, when the move is over.
    step(0.1);
    EXPECT_EQ(screen->carousel()->currentIndex(), -2);
    step(0.6);
    EXPECT_EQ(frontName(*screen->carousel()), "Game C");
    EXPECT_FLOAT_EQ(screen->carousel()->banner(2)->scaleX(), 1.0f);

    // frontPosition returns a position counted upwards from 0, unlike the carousel's index. An id
    // that matches no game, such as 99, falls back to 0, so the first game stays in front.
    const std::vector<game::PromotionGame> games = promotions().orderedGames();
    EXPECT_EQ(NoLivesPromotionScreen::frontPosition(games, "22"), 1);
    EXPECT_EQ(NoLivesPromotionScreen::frontPosition(games, "11"), 0);
    EXPECT_EQ(NoLivesPromotionScreen::frontPosition(games, "99"), 0);
    EXPECT_EQ(NoLivesPromotionScreen::frontPosition(games, ""), 0);
    // The record's game may be named by a number: the same game as its decimal text.
    EXPECT_EQ(game::NoLivesPromotion::read(json(R"({"game_name": 22})")).frontGame, "22");
    EXPECT_EQ(game::NoLivesPromotion::read(json(R"({"game_name": [22]})")).frontGame, "");

    // Hidden before the preselection: it never runs.
    show(game::GameApp::START_SCREEN);
    show(game::GameApp::NO_LIVES_PROMO_SCREEN);
    show(game::GameApp::START_SCREEN);
    // Half a second is well past the 0.1 second delay. A preselection left running after the hide
    // would fire here, on a carousel that has been released.
    step(0.5);
    EXPECT_FALSE(screen->built());
}

// The list comes from the server: a game's fields read as texts once, an id sent as a number as
// its decimal text, anything else as empty, so a banner shows no name and a tap opens no page.
TEST(PromotionGameRecord, FieldsOfTheWrongTypesReadAsEmptyTexts)
{
    // A number is accepted for gameId but not for gameName, so 33 becomes text while 5 is dropped.
    // The null, the object and the absent googleUrl all read as empty, and the valid iosUrl beside
    // them is unaffected.
    const game::PromotionGame read = game::PromotionGame::read(
        json(R"({"gameId": 33, "gameName": 5, "picMed": null, "iosUrl": "https://apps.example/c", "awsUrl": {}})"));
    EXPECT_EQ(read.gameId, "33");
    EXPECT_EQ(read.gameName, "");
    EXPECT_EQ(read.picMed, "");
    EXPECT_EQ(read.iosUrl, "https://apps.example/c");
    EXPECT_EQ(read.googleUrl, "");
    EXPECT_EQ(read.awsUrl, "");
    // The first three records are not objects at all and must still give an empty game instead of
    // failing. The last is an object, but a boolean id is not turned into text the way a number
    // is.
    for (const char* record : {"null", R"("game")", "[1, 2]", R"({"gameId": true})"}) {
        const game::PromotionGame none = game::PromotionGame::read(json(record));
        EXPECT_EQ(none.gameId, "") << record;
        EXPECT_EQ(none.iosUrl, "") << record;
    }
}

TEST(NoLivesPromotionTitle, TheRecordsTextInThePlayersLanguageElseItsPlainText)
{
    const Value record = json(R"({"text": "Out of lives?", "texts": {"de": "Keine Leben mehr?", "fr": "", "it": 7}})");
    // A null record pointer means the shared record above, so a row spells out its own JSON only
    // where the shape of the record is what it tests. An unset locale is a player without a known
    // language.
    struct Case {
        const char* record;
        std::optional<std::string> locale;
        const char* title;
    };
    for (const Case& c : std::vector<Case>{
             {nullptr, "de", "Keine Leben mehr?"},
             {nullptr, "en", "Out of lives?"},  // no entry of its own: the plain text
             {nullptr, "fr", "Out of lives?"},  // an empty entry neither
             {nullptr, "it", "Out of lives?"},  // nor one that is no text
             {nullptr, std::nullopt, "Out of lives?"},
             {R"({"texts": {"de": "Keine Leben mehr?"}})", "de", "Keine Leben mehr?"},
             {R"({"texts": {"de": "Keine Leben mehr?"}})", "sv", ""},
             {R"({"text": 5, "texts": "de"})", "de", ""},
             {R"([1])", "de", ""},
         }) {
        const Value r = c.record ? json(c.record) : record;
        EXPECT_EQ(game::NoLivesPromotion::read(r).title(c.locale), c.title) << (c.record ? c.record : "record") << " "
                                                                          << c.locale.value_or("-");
    }
}

// The screen is kept between showings; a player who changes language meanwhile reads the title
// in the new one the next time.
TEST_F(PromotionScreensTest, TheNoLivesScreensTitleFollowsThePlayersLanguage)
{
    promotions().setNoLivesPromotion(json(R"({"text": "Out of lives?", "texts": {"de": "Keine Leben mehr?", "fr": "Plus de vies ?"}})"));
    game::Context::userModel()->setLocale("de");
    show(game::GameApp::NO_LIVES_PROMO_SCREEN);
    auto screen = app->noLivesPromoScreen();
    ASSERT_TRUE(screen->title());
    EXPECT_EQ(screen->title()->text(), "Keine Leben mehr?");
    show(game::GameApp::START_SCREEN);
    // No new record is set between the two showings. The French title can therefore only come from
    // choosing the text again at each showing, not from one kept when the screen was first built.
    game::Context::userModel()->setLocale("fr");
    show(game::GameApp::NO_LIVES_PROMO_SCREEN);
    ASSERT_TRUE(screen->title());
    EXPECT_EQ(screen->title()->text(), "Plus de vies ?");
    ASSERT_TRUE(screen->closeButton());
    screen->closeButton()->action({});
    EXPECT_EQ(mapRequests.size(), 1u);
}

// Each part of the screen is optional except the heart and the close button. The record names a
// game, but without a list there is no carousel to put it in, and closing still leads to the map.
TEST_F(PromotionScreensTest, WithoutTextOrListTheNoLivesScreenShowsTheHeartAndTheCloseButton)
{
    promotions().setNoLivesPromotion(json(R"({"game_name": "x"})"));
    show(game::GameApp::NO_LIVES_PROMO_SCREEN);
    auto screen = app->noLivesPromoScreen();
    EXPECT_FALSE(screen->title());
    EXPECT_FALSE(screen->carousel());
    ASSERT_TRUE(screen->icon());
    // Portrait: the heart is centred.
    EXPECT_FLOAT_EQ(screen->icon()->x(), std::round((768 - screen->icon()->width()) / 2));
    screen->closeButton()->action({});
    ASSERT_EQ(mapRequests.size(), 1u);
}

// In landscape the heart keeps the design's distance left of the title, but never leaves the stage.
TEST_F(PromotionScreensTest, TheNoLivesScreensHeartStaysOnTheStageInEveryLandscapeShape)
{
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1024, 768}, {960, 540}, {800, 800}, {640, 480}}) {
        // SetUp has already started the app at the fixture's own size, so each pass tears down the
        // running one before starting at the wanted size. The app of the last pass is left for the
        // framework's own TearDown.
        TearDown();
        start(w, h);
        start2();
        promotions().setNoLivesPromotion(json(R"({"text": "Out of lives? Play one of our other games while they refill!"})"));
        show(game::GameApp::NO_LIVES_PROMO_SCREEN);
        auto screen = app->noLivesPromoScreen();
        ASSERT_TRUE(screen->icon() && screen->title()) << w << "x" << h;
        const float x = screen->icon()->x();
        // The heart must lie between the left edge and the title in each shape. The long title is
        // chosen to leave little room beside it, which is where the design's distance could push
        // the heart off the stage.
        EXPECT_GE(x, 0.0f) << w << "x" << h;
        EXPECT_LT(x, screen->title()->x()) << w << "x" << h;
        if (w == 1024) { // the design's own shape: the design's place
            EXPECT_FLOAT_EQ(x, 110.0f);
        }
    }
}

TEST_F(PromotionScreensTest, TheNoLivesScreenIsOfferedOnlyOnlineWithARecordAndNoLifeLeft)
{
    // The no-lives alert's switch, wired by the app, answers as the rule over the screens' services.
    const auto offered = [this] {
        const bool answer = NoLivesPromotionScreen::shouldDisplay(app->services());
        const auto& alertAsks = game::Context::gameSettings()->noLivesAlertPromotion;
        EXPECT_TRUE(alertAsks && alertAsks() == answer);
        return answer;
    };
    game::Context::gameSettings()->noLivesPromotion = true;
    EXPECT_FALSE(offered()) << "no record";
    promotions().setNoLivesPromotion(json(R"({"text": "t"})"));
    game::Context::livesModel()->loadLives(json(R"({"lives": 0, "lifeSlots": 5, "freeLives": 0})"));
    EXPECT_TRUE(offered());
    game::Context::gameSettings()->noLivesPromotion = false;
    EXPECT_FALSE(offered()) << "switched off";
    game::Context::gameSettings()->noLivesPromotion = true;
    // The simulator flag is cleared together with the reachability answer, so that the answer
    // given here is the one that counts. Resetting reachable to null afterwards hands the question
    // back to the fixture before the lives are changed.
    reachable = [] { return false; };
    game::Context::gameSettings()->mobileSimulator = false;
    EXPECT_FALSE(offered()) << "offline";
    reachable = nullptr;
    game::Context::livesModel()->loadLives(json(R"({"lives": 1, "lifeSlots": 5, "freeLives": 0})"));
    EXPECT_FALSE(offered()) << "a life left";
}

// The scheme is compared without regard to case, as the upper-case address passes. Refused are
// plain http, schemes outside the list, an accepted scheme with nothing after it, and addresses
// with a space or a line break in them.
TEST(StoreAddresses, OnlyHttpsAndTheStoresSchemesOpen)
{
    for (const char* ok : {"https://apps.apple.com/app/x", "itms-apps://itunes.apple.com/app/id1", "itms-appss://x",
                           "market://details?id=a.b", "amzn://apps/android?p=a", "HTTPS://EXAMPLE.COM/x"})
        EXPECT_TRUE(platform::LinkOpener::isStoreAddress(ok)) << ok;
    for (const char* bad : {"http://example.com", "javascript:alert(1)", "file:///etc/passwd", "mailto:a@b", "https://",
                            "market://", "https://a b", "intent://x", "", "https://x\n"})
        EXPECT_FALSE(platform::LinkOpener::isStoreAddress(bad)) << bad;
}

// Both screens made with services a test fills in, with no locator: what they show and open is
// what they were handed.
class PromotionScreensWithoutLocator : public ::testing::Test {
protected:
    platform::EventDispatcher dispatcher;
    platform::Juggler juggler;
    RecordingLinks links;
    game::PromotionsModel promotions;
    game::LivesModel lives{juggler};
    game::GameSettings settings;
    Value config = json(R"({"PROMO_LEVELS": {"showFirstAfter": 10, "showAfterGames": 1, "showChance": 1}})");
    std::vector<Value> mapRequests;

    void SetUp() override
    {
        // A Context left by an earlier test would let a screen quietly reach for it and still
        // pass. Stopping here keeps these tests a proof that the handed services are enough.
        ASSERT_FALSE(game::Context::hasInstance());
        settings.crossPromotion = settings.noLivesPromotion = true;
        settings.platform = "Android";
        promotions.setCrossPromotion(json(kList));
        dispatcher.on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [this](core::ScreenEvent& e) {
            if (e.screenName.value_or("") == game::ScreenNames::MAP)
                mapRequests.push_back(e.initObj);
        });
    }

    void TearDown() override { dispatcher.removeListenersOf(this); }

    // Fills in just what these screens need, as pointers to the fixture's members, so a screen
    // made from it must not outlive the test. isOnline is left unset for a test to provide.
    game::ViewServices services()
    {
        game::ViewServices s;
        s.dispatcher = &dispatcher;
        s.juggler = &juggler;
        s.links = &links;
        s.config = &config;
        s.settings = &settings;
        s.models.promotions = &promotions;
        s.models.lives = &lives;
        return s;
    }
};

TEST_F(PromotionScreensWithoutLocator, TheCarouselShowsTheListHandedInAndATapOpensItsStorePage)
{
    game::PromotionScreen screen(services());
    // The showing rotates a, b, c to b, c, a. Position 1 is then Game C, so the tap below opens
    // C's Android page, and the rotated order is found in the model as well as in the carousel.
    screen.show(json(R"({"pendingEvents": [{"type": "levelCompletePanel"}]})"));
    ASSERT_TRUE(screen.built());
    ASSERT_EQ(screen.carousel()->count(), 3);
    // A showing away from the first promoted level brings the next game to the front, in the model.
    const auto& carousel = *screen.carousel();
    ASSERT_NE(carousel.recordAt(-carousel.currentIndex()), nullptr);
    EXPECT_EQ(carousel.recordAt(-carousel.currentIndex())->gameName, "Game B");
    // A position just past the end gives null, not a wrapped or stale record.
    EXPECT_EQ(carousel.recordAt(carousel.count()), nullptr);
    EXPECT_EQ(promotions.orderedGames().at(0).gameName, "Game B");
    screen.onTap(promotions.orderedGames().at(1));
    EXPECT_EQ(links.opened, std::vector<std::string>{"market://details?id=c"});
    screen.close();
    ASSERT_EQ(mapRequests.size(), 1u);
    EXPECT_EQ(mapRequests[0].get("pendingEvents").get(size_t(0)).get("type").toString(), "levelCompletePanel");
    screen.dispose();
}

TEST_F(PromotionScreensWithoutLocator, TheNoLivesScreenShowsItsRecordAndIsOfferedOnlyOnlineWithNoLifeLeft)
{
    game::ViewServices s = services();
    bool online = true;
    // The lambda refers to the local variable, so changing online later changes the answer without
    // filling in the services again.
    s.isOnline = [&online] { return online; };
    lives.loadLives(json(R"({"lives": 0, "lifeSlots": 5, "freeLives": 0})"));
    EXPECT_FALSE(NoLivesPromotionScreen::shouldDisplay(s)) << "no record";
    promotions.setNoLivesPromotion(json(R"({"text": "Out of lives?", "game_name": 33})"));
    EXPECT_TRUE(NoLivesPromotionScreen::shouldDisplay(s));
    online = false;
    EXPECT_FALSE(NoLivesPromotionScreen::shouldDisplay(s)) << "offline";
    online = true;
    settings.noLivesPromotion = false;
    EXPECT_FALSE(NoLivesPromotionScreen::shouldDisplay(s)) << "switched off";

    // The setting is still off at this point, yet the screen builds its title and carousel.
    // Showing does not ask shouldDisplay, so the caller has to do that first.
    NoLivesPromotionScreen screen(s);
    screen.show();
    ASSERT_TRUE(screen.title());
    EXPECT_EQ(screen.title()->text(), "Out of lives?");
    ASSERT_TRUE(screen.carousel());
    // Advancing by exactly the delay is enough for the index to change. The order here is a, b, c,
    // so the game with id 33 is at position 2 and the index becomes -2.
    juggler.advanceTime(NoLivesPromotionScreen::PRESELECT_DELAY);
    EXPECT_EQ(screen.carousel()->currentIndex(), -2) << "the server's game goes to the front";
    screen.dispose();
}
