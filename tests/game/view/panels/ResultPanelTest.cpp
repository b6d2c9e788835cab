/*
 * Checks what follows the end of a level: the chain of requests after a win, the answer to trying
 * again, the goal stamps, and the result panel itself. The chain is tested without any screen, as
 * a function of a level result and a set of facts about the player, and its requests are compared
 * by type and data. The panel tests then open the real panel by event on a game screen and step
 * through time to see the stamps land and the request of the retry button go out.
 */
#include "game/GameScreenFixture.h"
#include "game/LevelRows.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/ArrayUtil.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/LivesModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/Goals.h"
#include "game/view/panels/LevelFailedPanel.h"

using game::LevelFailedPanel;
using game::LevelResult;
using levelrows::obj;
using platform::Value;

namespace {

// A finished win with one star; tests for a loss start from it and replace the ending.
LevelResult win(int level, int score = 500)
{
    LevelResult r;
    r.levelNo = level;
    r.score = score;
    r.stars = 1;
    r.ending = game::GameModel::END_SUCCESS;
    r.scoreDone = true;
    return r;
}

// The facts of a player winning the newest level: already rated, not connected, three lives. With
// no other follow-up due, only the next start panel can come, and only below level 4. Each case
// changes just the facts it is about.
LevelFailedPanel::ChainFacts frontier(int level)
{
    LevelFailedPanel::ChainFacts f;
    f.mode = game::LevelMode::Score;
    f.lastCompletedLevel = level;
    f.hasRated = true;
    f.rateLevels = {6, 15, 30};
    f.inviteStart = 8;
    f.invitePeriod = 10;
    f.maxAutoPlayLevel = 4;
    f.fullLives = 3;
    return f;
}

std::string typeOf(const LevelFailedPanel::Request& request)
{
    // A request is a variant of panel and alert events. One generic lambda serves both, since each
    // has a type and an init object, and std::visit needs the same return type from each
    // alternative.
    return std::visit([](const auto& e) { return e.type(); }, request);
}

Value initOf(const LevelFailedPanel::Request& request)
{
    return std::visit([](const auto& e) { return e.initObj; }, request);
}

bool isAlert(const LevelFailedPanel::Request& request)
{
    // The alternative held, not the type string, decides whether a request is an alert or a panel.
    return std::holds_alternative<game::OpenAlertEvent>(request);
}

std::vector<std::string> types(const std::vector<LevelFailedPanel::Request>& requests)
{
    std::vector<std::string> out;
    for (const auto& r : requests)
        out.push_back(typeOf(r));
    return out;
}

// The setup changes the facts of frontier(level) before the chain is built; the expected list
// fixes both the requests and their order.
struct ChainCase {
    const char* name;
    int level;
    std::function<void(LevelFailedPanel::ChainFacts&)> setup;
    std::vector<std::string> expected;
};

TEST(WinChain, TheFollowUpsComeInTheirOrderForEachKindOfWin)
{
    using V = std::vector<std::string>;
    // In these rows the next start panel comes only when no other follow-up is queued. It needs a
    // life, a win at the newest level and a level below the auto-play limit: with the limit at 4,
    // level 3 goes on and level 4 does not.
    const std::vector<ChainCase> cases = {
        {"first_level_goes_to_the_next_start_panel", 1, [](auto&) {}, V{"levelStarPanel"}},
        {"no_life_no_next_panel", 1, [](auto& f) { f.fullLives = 0; }, V{}},
        {"past_the_auto_play_levels_nothing", 4, [](auto&) {}, V{}},
        {"replay_of_an_earlier_level_only_closes", 2, [](auto& f) { f.lastCompletedLevel = 12; }, V{}},
        {"replay_of_a_boss_level_only_the_boss_panel", 5,
         [](auto& f) {
             // Level 5 lies behind the last completed level 12, so this is a replay: the boss
             // panel still comes, but nothing that belongs to the newest level does.
             f.mode = game::LevelMode::Boss;
             f.lastCompletedLevel = 12;
         },
         V{"defeatBossPanel"}},
        {"rate_before_the_next_level", 6,
         [](auto& f) {
             // The limit of 10 would let level 7 open next, as in the row below; the rating
             // request takes its place.
             f.hasRated = false;
             f.maxAutoPlayLevel = 10;
         },
         V{"ratePanel"}},
        {"rated_already_goes_on", 6,
         [](auto& f) { f.maxAutoPlayLevel = 10; }, V{"levelStarPanel"}},
        {"boss_at_the_frontier_then_rate_then_booster", 6,
         [](auto& f) {
             // Several conditions hold at once, which fixes the order: boss, rating, then booster.
             f.mode = game::LevelMode::Boss;
             f.hasRated = false;
             f.fbConnected = true;
             f.unlockedBoosters = {"smash"};
         },
         V{"defeatBossPanel", "ratePanel", "unlockBoosterPanel"}},
        {"a_passed_friend", 3,
         [](auto& f) {
             // Level 3 would otherwise go on to level 4; the friend, passed with fewer stars of
             // attention than points, 500 against 900, is taken from the facts as given.
             f.fbConnected = true;
             f.levelFriends = {{"Ann", "f1", "ann.png", 900}};
         },
         V{"passedFriendPanel"}},
        {"friends_only_when_connected", 3,
         [](auto& f) { f.levelFriends = {{"Ann", "f1", "ann.png", 900}}; }, V{"levelStarPanel"}},
        {"invite_at_the_start_level", 8, [](auto& f) { f.fbConnected = true; }, V{"inviteFriendsPanel"}},
        {"invite_every_period", 18, [](auto& f) { f.fbConnected = true; }, V{"inviteFriendsPanel"}},
        {"no_invite_between", 13, [](auto& f) { f.fbConnected = true; }, V{}},
        {"invite_once_per_run", 8,
         [](auto& f) {
             // Level 8 is the start level and would invite, but the facts say that this run has
             // already done so.
             f.fbConnected = true;
             f.inviteShown = true;
         },
         V{}},
        {"never_at_level_15", 15,
         [](auto& f) {
             // Level 15 fits the period, as 5 + 2 * 5 = 15, and the rating levels are emptied, so
             // the empty chain comes from the level itself.
             f.fbConnected = true;
             f.inviteStart = 5;
             f.invitePeriod = 5;
             f.rateLevels = {};
         },
         V{}},
        {"a_period_of_zero_only_at_the_start", 9,
         [](auto& f) {
             // A period of zero cannot be used as a divisor, so only the start level itself
             // counts: level 9 invites, and level 19 in the next row does not.
             f.fbConnected = true;
             f.inviteStart = 9;
             f.invitePeriod = 0;
         },
         V{"inviteFriendsPanel"}},
        {"a_period_of_zero_never_after", 19,
         [](auto& f) {
             f.fbConnected = true;
             f.inviteStart = 9;
             f.invitePeriod = 0;
         },
         V{}},
        {"booster_unlock_only_for_connected_players", 2,
         [](auto& f) { f.unlockedBoosters = {"shuffle"}; }, V{"levelStarPanel"}},
    };
    for (const auto& c : cases) {
        // Fresh facts for each case, because winChain also writes to them when it invites.
        auto facts = frontier(c.level);
        c.setup(facts);
        const auto requests = LevelFailedPanel::winChain(win(c.level), facts);
        EXPECT_EQ(types(requests), c.expected) << c.name;
    }
}

TEST(WinChain, RequestsCarryTheirData)
{
    auto facts = frontier(3);
    facts.fbConnected = true;
    facts.myPhotoPath = "me.png";
    // Both friends scored less than 1234, yet a single request comes out, and it names Ann, who is
    // listed first and has the higher score.
    facts.levelFriends = {{"Ann", "f1", "ann.png", 900}, {"Bob", "f2", "bob.png", 800}};
    auto requests = LevelFailedPanel::winChain(win(3, 1234), facts);
    ASSERT_EQ(requests.size(), 1u);
    const Value p = initOf(requests[0]);
    EXPECT_EQ(p.get("friendName").toString(), "Ann");
    EXPECT_EQ(p.get("friendId").toString(), "f1");
    EXPECT_EQ(p.get("level").toInt32(), 3);
    EXPECT_EQ(p.get("myPicturePath").toString(), "me.png");
    EXPECT_EQ(p.get("myScore").toInt32(), 1234);
    EXPECT_EQ(p.get("opponentPicturePath").toString(), "ann.png");
    EXPECT_EQ(p.get("opponentScore").toInt32(), 900);

    facts = frontier(1);
    requests = LevelFailedPanel::winChain(win(1), facts);
    ASSERT_EQ(requests.size(), 1u);
    // The start panel is given the number of the next level, 1 + 1 = 2.
    EXPECT_EQ(initOf(requests[0]).toInt32(), 2);

    facts = frontier(8);
    facts.fbConnected = true;
    // The requests are ignored here; what matters is that the chain marks the invitation in the
    // caller's facts, which keeps a later call with them from inviting again.
    LevelFailedPanel::winChain(win(8), facts);
    EXPECT_TRUE(facts.inviteShown);
}

TEST(WinChain, TryAgainNeedsAWholeLife)
{
    LevelResult lost = win(7);
    lost.ending = game::GameModel::END_MOVESOUT;
    // The second argument is the number of full lives. One is enough to reopen the same level, 7
    // and not 8; with none the request turns into the alert.
    auto again = LevelFailedPanel::tryAgainRequest(lost, 1);
    EXPECT_EQ(typeOf(again), game::OpenPanelEvent::LEVEL_START_PANEL);
    EXPECT_FALSE(isAlert(again));
    EXPECT_EQ(initOf(again).toInt32(), 7);
    const auto none = LevelFailedPanel::tryAgainRequest(lost, 0);
    EXPECT_EQ(typeOf(none), game::OpenAlertEvent::NO_LIVES_ALERT);
    EXPECT_TRUE(isAlert(none)) << "the no-lives request goes to the alerts' router";
}

TEST(GoalStamps, EachEndingStampsItsGoals)
{
    // The mode stamp depends on the ending alone and is completed only for a success, while the
    // score stamp follows scoreDone whatever the ending. Running out of moves with the score
    // reached therefore gives one stamp of each kind.
    struct Case {
        const char* ending;
        bool scoreDone;
        const char *mode, *score;
    } cases[] = {
        {"endSuccess", true, "panels/goalCompleted", "panels/goalCompleted"},
        {"endMovesOut", true, "panels/goalFailed", "panels/goalCompleted"},
        {"endMovesOut", false, "panels/goalFailed", "panels/goalFailed"},
        {"endTimeOut", true, "panels/goalFailed", "panels/goalCompleted"},
        {"endExit", false, "panels/goalFailed", "panels/goalFailed"},
        {"endBlow", true, "panels/goalFailed", "panels/goalCompleted"},
    };
    for (const auto& c : cases) {
        LevelResult r;
        r.ending = c.ending;
        r.scoreDone = c.scoreDone;
        EXPECT_EQ(game::Goals::modeStampTexture(r), c.mode) << c.ending << c.scoreDone;
        EXPECT_EQ(game::Goals::scoreStampTexture(r), c.score) << c.ending << c.scoreDone;
    }
}

class ResultPanel : public GameScreenFixture {
protected:
    // Opens the panel as the game does, with the result wrapped under "initObj". The ending picks
    // the event type, but both types lead to the same panel class, so one lookup serves wins and
    // losses.
    std::shared_ptr<LevelFailedPanel> show(const LevelResult& r)
    {
        Value data = Value::object();
        data.set("initObj", r.toObject());
        game::OpenPanelEvent e(r.ending == game::GameModel::END_SUCCESS ? game::OpenPanelEvent::LEVEL_COMPLETE_PANEL
                                                                         : game::OpenPanelEvent::LEVEL_FAILED_PANEL,
                               data);
        app->dispatchEvent(e);
        return popUps().getPanel<LevelFailedPanel>();
    }
};

TEST_F(ResultPanel, AWinWithoutCoinsShowsTheScoreRowAloneAndStampsLandInTurn)
{
    open(768, 1024);
    LevelResult r = win(3, 12345);
    // Without a prize the coins row is not built, and the score text moves by the layout's offset
    // from its usual place.
    r.prize = 0;
    auto panel = show(r);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->scoreText()->text(), "12,345");
    EXPECT_EQ(panel->coinsText(), nullptr);
    const auto style = core::LayoutManager::askStyle("LevelFailedPanel.txtScore");
    const auto offset = core::LayoutManager::askPoint("LevelFailedPanel.txtScore.offsets");
    ASSERT_TRUE(offset);
    EXPECT_FLOAT_EQ(panel->scoreText()->x(), style.x + offset->x);
    EXPECT_EQ(panel->arrow(), nullptr); // only on level 1
    EXPECT_EQ(panel->skull(), nullptr);
    // Counts the stars drawn with the full picture, which must match the single star of the
    // result.
    int full = 0;
    for (const auto& s : panel->stars())
        full += s->texture() == game::Context::assetsManager()->getTexture("fullStar") ? 1 : 0;
    EXPECT_EQ(full, 1);
    // The stamps start small, the mode stamp lands first.
    auto goals = panel->goals();
    ASSERT_NE(goals, nullptr);
    // The scale at which a stamp comes to rest. The mode stamp grows from 0.1 to 2.4 times this
    // value by 1.2 s and has settled by 2.4 s; the score stamp runs behind it and has settled by
    // 2.9 s.
    const float s = goals->stampScale();
    EXPECT_NEAR(goals->modeStamp()->scaleX(), 0.1, 1e-6);
    step(1.2);
    EXPECT_NEAR(goals->modeStamp()->scaleX(), s * 2.4, 0.05);
    EXPECT_LT(goals->scoreStamp()->scaleX(), s * 2.4);
    step(1.2);
    EXPECT_NEAR(goals->modeStamp()->scaleX(), s, 1e-3);
    step(0.5);
    EXPECT_NEAR(goals->scoreStamp()->scaleX(), s, 1e-3);
}

TEST_F(ResultPanel, ALossOffersAnotherTryOrTheNoLivesAlert)
{
    open(768, 1024);
    std::vector<std::string> requests;
    // Listens for both possible answers, so that a wrong or a doubled request would be recorded
    // too.
    for (const char* type : {game::OpenPanelEvent::LEVEL_START_PANEL, game::OpenAlertEvent::NO_LIVES_ALERT})
        app->addEventListener(type, [&requests](platform::Event& e) { requests.push_back(e.type()); }, this);
    LevelResult r = win(2, 10);
    r.ending = game::GameModel::END_MOVESOUT;
    r.stars = 0;
    r.scoreDone = false;
    auto panel = show(r);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->skull(), nullptr);
    EXPECT_EQ(panel->mainButton()->label(), game::Context::getLang("button_tryAgain"));
    // Pressed twice while the panel is still open: the request is held until it has closed, and a
    // single one may go out.
    panel->onTryAgain();
    panel->onTryAgain();
    EXPECT_TRUE(requests.empty()); // only once the panel has gone
    step(1);
    ASSERT_EQ(requests.size(), 1u);
    // The number of lives comes from the model, so the expected request is chosen by the same rule
    // as in tryAgainRequest, at least one full life.
    const int lives = game::Context::livesModel()->fullLives();
    EXPECT_EQ(requests[0], lives >= 1 ? game::OpenPanelEvent::LEVEL_START_PANEL : game::OpenAlertEvent::NO_LIVES_ALERT);
    // The listeners write to the local list by reference, so they are removed before it goes out
    // of scope.
    app->removeListenersOf(this);
}

} // namespace
