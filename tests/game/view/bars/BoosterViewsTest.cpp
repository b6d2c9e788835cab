/*
 * Drives the boosters and their neighbours through the running app: the level start panel, the bar
 * in the level, the board actions, the purchase panel, the shortage alerts, the gift inbox and the
 * friends strip. A test opens the app with a made-up player, acts by touches or dispatched events,
 * and lets time pass with step. It then compares the models, the calls waiting in the server queue
 * and the two logs that openWithPlayer's listeners fill. A test that opens the app several times
 * tears it down in between, and empties the logs itself where it counts again, because they
 * outlive the app.
 */
#include "game/GameScreenFixture.h"

#include "core/service/ServerQueue.h"
#include "game/events/GameEvent.h"
#include "game/events/HelperEvent.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/LevelsModel.h"
#include "game/model/LivesModel.h"
#include "game/model/Serializer.h"
#include "game/model/UserModel.h"
#include "game/view/alerts/NoCurrencyAlert.h"
#include "game/view/alerts/NoLivesAlert.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/game/Item.h"
#include "game/view/game/Letter.h"
#include "game/view/panels/ConfirmBuyPanel.h"
#include "game/view/components/HighScores.h"
#include "game/view/panels/LevelStartPanel.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using game::Context;
using platform::Value;

namespace {

// The app with the packaged game data and a player who has completed `completed` levels.
class BoosterViewsTest : public GameScreenFixture {
protected:
    // Types of the events listened for, in order of arrival. TearDown leaves them, so a loop that
    // counts per case clears them itself.
    std::vector<std::string> events;
    std::vector<Value> screenChanges;

    // The order matters: the app opens, the models are loaded, the queue is emptied, and last the
    // listeners are added. Nothing that opening or loading causes can then show up in a test's
    // counts.
    void openWithPlayer(int w, int h, int completed, int coins, int lives,
                        std::vector<std::pair<const char*, int>> owned = {})
    {
        open(w, h);
        Value stars = Value::array();
        // Two stars for each level done, so 33 completed levels make level 34 the next one.
        for (int i = 1; i <= completed; ++i)
            stars.push(2);
        Value record = Value::object();
        record.set("coins", coins);
        record.set("levelStars", stars);
        user().loadUserData(record);
        Value l = Value::object();
        l.set("lives", lives);
        // Five slots leave room above the lives the tests give, so that a gift of one more life
        // can be seen.
        l.set("lifeSlots", 5);
        Context::livesModel()->loadLives(l);
        Value list = Value::array();
        for (const auto& [name, amount] : owned) {
            Value r = Value::object();
            r.set("name", name);
            r.set("amount", amount);
            list.push(r);
        }
        helpers().loadUserHelpers(list);
        // From here on the queue holds just what the test itself brings about.
        clearCalls();
        for (const char* t : {"noCurrencyAlert", "noLivesAlert", "executeHelper", "completeHelper", "confirmBuyPanel",
                              "closeTutorial", "triggerTutorial"})
            app->addEventListener(t, [this](platform::Event& e) { events.push_back(e.type()); }, this);
        // Keeps the target screen with its init object, so a test can read which level and
        // boosters were handed over. An event without a screen name is logged with an empty one.
        app->on<core::ScreenEvent>(core::ScreenEvent::CHANGE_SCREEN, this, [this](core::ScreenEvent& e) {
            Value v = Value::object();
            v.set("screen", e.screenName.value_or(""));
            v.set("initObj", e.initObj);
            screenChanges.push_back(v);
        });
    }

    void TearDown() override
    {
        // The listeners capture this fixture and are removed by that owner. Several tests call
        // TearDown in a loop and then reset the app, so the framework's own call can arrive here
        // with no app left.
        if (app)
            app->removeListenersOf(this);
        GameScreenFixture::TearDown();
    }

    game::UserModel& user() { return *Context::userModel(); }
    game::HelpersModel& helpers() { return *Context::helpersModel(); }
    game::LivesModel& lives() { return *Context::livesModel(); }

    void clearCalls()
    {
        // The queue hands its list out as const, so the entries are cleared in the array behind
        // it; a value that is no array is left alone.
        const Value& list = Context::serverQueue()->calls();
        if (list.isArray())
            list.arrayData().dense.clear();
    }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> out;
        const Value& list = Context::serverQueue()->calls();
        for (size_t i = 0; i < list.length(); ++i) {
            const Value c = list.get(i);
            // One line per call, such as "UserService.removeCoins [140]", so that a single
            // comparison covers service, method, parameters and order.
            out.push_back(c.get("service").toString() + "." + c.get("method").toString() + " " +
                          platform::toJson(c.get("params")));
        }
        return out;
    }

    size_t count(const std::string& type) const { return std::count(events.begin(), events.end(), type); }

    platform::Point centre(platform::DisplayObject& o)
    {
        // Measured in stage coordinates, which is what the touch processor and hitTest take.
        const platform::Rectangle r = o.getBounds(stage.get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // The default hold counts as a tap, while 0.5 s is a long hold that brings up the selector's
    // tooltip. The point is taken once, so the release lands where the press did even if the
    // object has moved. The frame after the release lets the app react.
    void tap(platform::DisplayObject& o, double hold = 0.1)
    {
        const platform::Point p = centre(o);
        stage->touchProcessor().down(0, p.x, p.y);
        step(hold);
        stage->touchProcessor().up(0, p.x, p.y);
        step(1.0 / 30);
    }

    std::shared_ptr<game::LevelStartPanel> openStartPanel(int level)
    {
        Value d = Value::object();
        d.set("initObj", level);
        // Goes through the app's event rather than building the panel, so the code that opens it
        // is tested too.
        game::OpenPanelEvent e(game::OpenPanelEvent::LEVEL_START_PANEL, d);
        app->dispatchEvent(e);
        // Half a second lets the panel arrive before a test taps at its buttons' centres. The
        // result is null if no such panel is open.
        step(0.5);
        return popUps().getPanel<game::LevelStartPanel>();
    }

    std::vector<std::string> ids(const std::vector<core::spButton>& buttons)
    {
        std::vector<std::string> out;
        for (const auto& b : buttons)
            out.push_back(b->data.isString() ? b->data.asString() : b->name());
        return out;
    }

    void startLevel(int level)
    {
        playLevel(level);
        // The level needs some time before it counts as playing; a booster used earlier would meet
        // a board that is not ready.
        step(5);
        // A failed assert leaves this helper and not the test that called it, so the test's later
        // lines still run.
        ASSERT_TRUE(model().playing());
    }

    // Needs the game screen, so call it after startLevel.
    game::HelpersBar& bar() { return *screen().helpersBar(); }
};

TEST_F(BoosterViewsTest, PlayTakesALifePaysTheChosenBoostersOnceAndStartsTheLevelWithThem)
{
    openWithPlayer(768, 1024, 33, 500, 3);
    auto panel = openStartPanel(34);
    ASSERT_TRUE(panel);
    EXPECT_EQ(count("triggerTutorial"), 1u);
    auto& selector = *panel->selector();
    ASSERT_EQ(ids(selector.buttons()), (std::vector<std::string>{"moves", "bonusTile", "wildcardTile", "addVowel"}));
    // Moves cost 60 and the bonus tile 80. The sum is taken from the coins in the model as they
    // are chosen, and the server hears of it when Play is pressed.
    tap(*selector.button("moves"));
    tap(*selector.button("bonusTile"));
    // Shown as spent at once, in memory only.
    EXPECT_EQ(user().coins(), 500 - 60 - 80);
    EXPECT_FALSE(selector.costText("moves")->visible());
    EXPECT_TRUE(calls().empty());

    tap(*panel->playButton());
    EXPECT_TRUE(panel->startingGame());
    // The life goes at the press, before the panel has finished its flight.
    EXPECT_EQ(lives().fullLives(), 2);
    // A second Play and a close during the flight do nothing.
    tap(*panel->playButton());
    panel->close();
    EXPECT_EQ(lives().fullLives(), 2);
    // Time for the flight to end, the panel to leave and the screen change to be sent.
    step(3);
    EXPECT_FALSE(popUps().getPanel<game::LevelStartPanel>());
    EXPECT_EQ(user().coins(), 500 - 140);
    // Two chosen boosters make one payment of 140, queued after the life. A second press would
    // have added another pair of calls.
    EXPECT_EQ(calls(), (std::vector<std::string>{"LivesService.removeLife []", "UserService.removeCoins [140]"}));
    ASSERT_FALSE(screenChanges.empty());
    EXPECT_EQ(screenChanges.back().get("screen").toString(), "gameScreen");
    const Value init = screenChanges.back().get("initObj");
    EXPECT_EQ(init.get("level"), Value(34));
    // The game screen receives the chosen boosters in the order they were tapped.
    EXPECT_EQ(platform::toJson(init.get("boosters")), R"(["moves","bonusTile"])");
}

TEST_F(BoosterViewsTest, PlayIsRefusedWithoutCoinsOrLives)
{
    struct Case {
        const char* what;
        int coins;
        int lives;
        bool choose;
        const char* alert;
        bool stays;
        int coinsAfter;
    };
    // Choosing is not refused for lack of coins: 50 less 60 shows -10, and it is Play that stops
    // it. That panel stays open so the choice can be changed. Without a life it closes, and
    // closing gives the 60 back, hence 500 in the second row; the third row shows that the refusal
    // does not depend on a choice.
    const Case cases[] = {
        {"boosters worth more than the coins", 50, 3, true, "noCurrencyAlert", true, 50 - 60},
        {"no whole life", 500, 0, true, "noLivesAlert", false, 500},
        {"no life and nothing chosen", 500, 0, false, "noLivesAlert", false, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWithPlayer(768, 1024, 10, c.coins, c.lives);
        auto panel = openStartPanel(12);
        ASSERT_TRUE(panel);
        if (c.choose)
            tap(*panel->selector()->button("moves"));
        tap(*panel->playButton());
        step(1);
        EXPECT_EQ(count(c.alert), 1u);
        EXPECT_EQ(static_cast<bool>(popUps().getPanel<game::LevelStartPanel>()), c.stays);
        EXPECT_EQ(user().coins(), c.coinsAfter);
        EXPECT_EQ(lives().fullLives(), c.lives);
        // A refusal leaves no trace on the server and no change of screen.
        EXPECT_TRUE(calls().empty());
        EXPECT_TRUE(screenChanges.empty());
        // Ends this case's app so that the next one starts from fresh models.
        TearDown();
        events.clear();
        screenChanges.clear();
    }
    // The loop has already torn down the last app, so the framework's TearDown must not find it
    // again.
    app.reset();
}

TEST_F(BoosterViewsTest, ChoosingDeselectingAndClosingGiveTheCoinsBackWithoutACall)
{
    openWithPlayer(768, 1024, 33, 100, 3);
    auto panel = openStartPanel(34);
    auto& selector = *panel->selector();
    tap(*selector.button("moves"));
    // The second tap takes the choice back and returns its 60.
    tap(*selector.button("moves"));
    EXPECT_EQ(user().coins(), 100);
    tap(*selector.button("wildcardTile"));
    // The wildcard costs 90, leaving 10 of 100; closing the panel below must bring back exactly
    // that amount.
    EXPECT_EQ(user().coins(), 10);
    panel->close();
    step(1);
    EXPECT_EQ(user().coins(), 100);
    // The coins moved in memory alone, so there is nothing to undo on the server.
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(count("closeTutorial"), 3u);
}

TEST_F(BoosterViewsTest, ALockedBoosterIsGreyWithoutPriceAndItsHoldTellsTheLevel)
{
    openWithPlayer(768, 1024, 3, 500, 3);
    // Level 4 is a time level: "time" in place of "moves".
    auto panel = openStartPanel(4);
    auto& selector = *panel->selector();
    ASSERT_EQ(ids(selector.buttons()), (std::vector<std::string>{"time", "bonusTile", "wildcardTile", "addVowel"}));
    auto wildcard = selector.button("wildcardTile");
    EXPECT_FALSE(wildcard->isEnabled());
    EXPECT_FALSE(selector.costText("wildcardTile")->visible());
    EXPECT_FALSE(selector.costText("time")->visible());
    // A short tap on the locked button must neither choose it nor take its price.
    tap(*wildcard);
    EXPECT_EQ(user().coins(), 500);
    const platform::Point p = centre(*wildcard);
    stage->touchProcessor().down(0, p.x, p.y);
    // The finger stays down during the checks, because the tooltip lasts as long as the hold.
    step(0.5);
    ASSERT_TRUE(selector.tooltipShown());
    // The text names level 18, where the wildcard opens; the player here has completed three
    // levels.
    EXPECT_EQ(selector.tooltip()->bodyText()->text(), Context::getLang("tooltip_unlockHelper", {Value(18)}));
    stage->touchProcessor().up(0, p.x, p.y);
    step(0.1);
    EXPECT_FALSE(selector.tooltipShown());
    TearDown();
    events.clear();
    screenChanges.clear();

    // Level 4 played again once the time booster is open: a long hold on it selects nothing.
    openWithPlayer(768, 1024, 31, 500, 3);
    panel = openStartPanel(4);
    auto time = panel->selector()->button("time");
    EXPECT_TRUE(panel->selector()->costText("time")->visible());
    tap(*time, 0.5);
    EXPECT_EQ(user().coins(), 500);
    EXPECT_TRUE(panel->selector()->selectedBoosters().empty());
}

TEST_F(BoosterViewsTest, TheBarFollowsTheStockAndIsOffWhileABoosterRunsAlsoAcrossAResize)
{
    openWithPlayer(768, 1024, 44, 500, 3, {{"smash", 3}});
    startLevel(45);
    ASSERT_EQ(ids(bar().buttons()), (std::vector<std::string>{"shuffle", "smash", "detonator", "switch", "removeLocker"}));
    EXPECT_TRUE(bar().button("shuffle")->isEnabled());
    // Three are owned, yet the counter says 1: it shows the use this build of the bar offers, not
    // the stock.
    EXPECT_EQ(bar().counterText("smash"), "1");
    // Whether the dealt board has bombs is not fixed here, so the button is compared with the
    // model instead of a set answer.
    EXPECT_EQ(bar().button("detonator")->isEnabled(), model().bombsLeft() > 0);

    tap(*bar().button("smash"));
    // The tap pays from stock and queues the call at once, before a tile has been hammered.
    EXPECT_EQ(helpers().getHelper("smash")->amount, 2);
    EXPECT_EQ(calls(), std::vector<std::string>{"HelpersService.removeHelper [\"smash\"]"});
    EXPECT_EQ(bar().counterText("smash"), "");
    EXPECT_EQ(board()->mode(), game::TouchMode::Smash);
    // While the hammer waits for its tile no other booster may start, so the whole bar is off.
    for (const auto& b : bar().buttons())
        EXPECT_FALSE(b->isEnabled());
    // A rotation rebuilds the bar but keeps it off while the hammer waits.
    stage->setStageSize(1024, 768);
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    app->dispatchEvent(resize);
    // Two are left in stock, so the rebuilt bar offers one again, although its buttons stay
    // disabled.
    EXPECT_EQ(bar().counterText("smash"), "1");
    for (const auto& b : bar().buttons())
        EXPECT_FALSE(b->isEnabled());
    tap(*bar().button("shuffle"));
    // The single event is the hammer's; the tap on the disabled shuffle adds none.
    EXPECT_EQ(count("executeHelper"), 1u);

    // No tile is hit in this test, so the completion is sent by hand to let the bar come back on.
    game::HelperEvent done(game::HelperEvent::COMPLETE_HELPER, [] {
        Value d = Value::object();
        d.set("helper", "smash");
        return d;
    }());
    app->dispatchEvent(done);
    EXPECT_TRUE(bar().button("shuffle")->isEnabled());
    // The second use in the same build of a booster without stock asks for the purchase.
    tap(*bar().button("switch"));
    // The player owns no switch, so its button leads to the purchase panel instead of the board.
    EXPECT_EQ(count("confirmBuyPanel"), 1u);
}

// A build offers each booster one use from stock, however many the player owns; the next use of
// it in the same build is bought, and a rebuild counts again from what is left.
TEST_F(BoosterViewsTest, EachButtonOffersOneUseFromStockABuild)
{
    openWithPlayer(768, 1024, 44, 500, 3, {{"smash", 3}, {"shuffle", 1}});
    startLevel(45);
    // Reports a booster as finished without touching a tile, which is enough for the bar to accept
    // the next tap.
    auto complete = [this](const char* id) {
        Value d = Value::object();
        d.set("helper", id);
        game::HelperEvent done(game::HelperEvent::COMPLETE_HELPER, d);
        app->dispatchEvent(done);
    };
    EXPECT_EQ(bar().counterText("smash"), "1");
    EXPECT_EQ(bar().counterText("shuffle"), "1");
    // Nothing in stock is shown as an empty counter, not as "0".
    EXPECT_EQ(bar().counterText("switch"), "");

    tap(*bar().button("smash"));
    complete("smash");
    EXPECT_EQ(helpers().getHelper("smash")->amount, 2);
    EXPECT_EQ(bar().counterText("smash"), "");
    // The other buttons keep their own use.
    EXPECT_EQ(bar().counterText("shuffle"), "1");
    tap(*bar().button("shuffle"));
    complete("shuffle");
    EXPECT_EQ(helpers().getHelper("shuffle")->amount, 0);
    EXPECT_EQ(bar().counterText("shuffle"), "");

    // A rotation builds the bar again: one use from stock once more, for what is left.
    stage->setStageSize(1024, 768);
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    app->dispatchEvent(resize);
    EXPECT_EQ(bar().counterText("smash"), "1");
    // Its single shuffle was spent before the rotation, so the new build has none to offer.
    EXPECT_EQ(bar().counterText("shuffle"), "");
    tap(*bar().button("smash"));
    complete("smash");
    EXPECT_EQ(helpers().getHelper("smash")->amount, 1);
    EXPECT_EQ(count("confirmBuyPanel"), 0u);
    // The second use in this build is bought, though one is still in stock.
    tap(*bar().button("smash"));
    EXPECT_EQ(count("confirmBuyPanel"), 1u);
    EXPECT_EQ(helpers().getHelper("smash")->amount, 1);
    // Three uses came from stock and made three calls. Asking to buy the fourth queues nothing,
    // since no payment has been made.
    EXPECT_EQ(calls(), (std::vector<std::string>{"HelpersService.removeHelper [\"smash\"]",
                                                 "HelpersService.removeHelper [\"shuffle\"]",
                                                 "HelpersService.removeHelper [\"smash\"]"}));
}

TEST_F(BoosterViewsTest, TheBarTakesNoTapsInTheFinale)
{
    openWithPlayer(768, 1024, 20, 500, 3, {{"shuffle", 2}});
    startLevel(19);
    game::GameEvent complete(game::GameEvent::GAME_COMPLETE);
    app->dispatchEvent(complete);
    // The finale is the level after its goal is met: completion has been announced and the model
    // no longer counts as playing.
    model().setPlaying(false);
    for (const auto& b : bar().buttons())
        EXPECT_FALSE(b->isEnabled());
    tap(*bar().button("shuffle"));
    EXPECT_EQ(count("executeHelper"), 0u);
    EXPECT_EQ(helpers().getHelper("shuffle")->amount, 2);
    // A late completion of a booster does not switch the bar back on.
    game::HelperEvent done(game::HelperEvent::COMPLETE_HELPER);
    app->dispatchEvent(done);
    for (const auto& b : bar().buttons())
        EXPECT_FALSE(b->isEnabled());
}

// Each board booster of the catalogue runs on the game view and does its own thing to the board:
// level 19 pinned to a double ribbon at (2, 0) and a bomb at (2, 1) among plain letters.
TEST_F(BoosterViewsTest, TheGameViewRunsEveryBoardBoosterOfTheCatalogue)
{
    // What the boosters act on: every cell's letter, the ribbon's layers, the bomb's tile and the
    // plain tile at (6, 6) that the hammer and the swap are given.
    struct BoardState {
        // The cell at row r and column c is entry r * 8 + c, so (2, 0) is 16 and (6, 6) is 54.
        std::vector<std::string> letters; // row after row, "" where no letter is
        int ribbons = 0;
        // Tiles as they were at the snapshot. The one taken before a booster runs still answers
        // removed() after another tile has taken the cell.
        game::spBoardTile bomb, plain;
    };
    const auto state = [this] {
        BoardState s;
        for (const auto& row : board()->itemsMatrix())
            for (const auto& tile : row) {
                // An empty cell and a tile that is not a letter both become "", so the list keeps
                // one entry per cell and the indices stay right.
                const auto* l = tile ? tile->asLetter() : nullptr;
                s.letters.push_back(l ? l->getChar() : "");
            }
        // Reads (2, 0) without a check, so a ribboned letter has to stand there both before and
        // after each booster.
        s.ribbons = board()->itemAt(2, 0)->asLetter()->locks();
        s.bomb = board()->itemsMatrix()[2][1];
        s.plain = board()->itemsMatrix()[6][6];
        return s;
    };
    // Works on a copy, so the snapshots keep their order for the comparisons by place.
    const auto sorted = [](std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    // Needed by the effects below to turn a row and column into an index; the loop asserts that
    // the board really has this width.
    const int columns = 8;
    struct Case {
        const char* booster;
        // Name of the touch mode expected right after the start. Boosters that need no cell leave
        // it at "normal".
        const char* mode;
        // The cells the player touches once the booster waits for them.
        std::vector<std::pair<int, int>> taps;
        // Gets the snapshots from before and after the run; a case that needs more looks at the
        // live board.
        std::function<void(const BoardState& before, const BoardState& after)> effect;
    };
    const Case cases[] = {
        {"shuffle", "normal", {}, [&](const BoardState& before, const BoardState& after) {
             // Equal when sorted and unequal in order means that letters were moved, with none
             // lost or invented.
             EXPECT_EQ(sorted(after.letters), sorted(before.letters)) << "the same letters";
             EXPECT_NE(after.letters, before.letters) << "in other places";
             EXPECT_EQ(after.letters[2 * columns], before.letters[2 * columns]) << "the ribboned tile stays";
             EXPECT_EQ(after.ribbons, 2);
             EXPECT_FALSE(before.bomb->removed()) << "nothing is set off";
         }},
        {"detonator", "normal", {}, [&](const BoardState& before, const BoardState&) {
             EXPECT_TRUE(before.bomb->removed()) << "the bomb went off";
             // Looks over the board as it stands at the end, so a bomb that was left lying would
             // be found as well.
             for (const auto& row : board()->itemsMatrix())
                 for (const auto& tile : row)
                     EXPECT_FALSE(tile && tile->isExplosive() && !tile->removed()) << "no bomb is left";
         }},
        {"removeLocker", "normal", {}, [&](const BoardState& before, const BoardState& after) {
             EXPECT_EQ(after.ribbons, 1) << "one layer of the double ribbon taken off";
             EXPECT_EQ(after.letters, before.letters);
             EXPECT_FALSE(before.bomb->removed());
         }},
        {"smash", "smash", {{6, 6}}, [&](const BoardState& before, const BoardState& after) {
             EXPECT_TRUE(before.plain->removed()) << "the hammered tile is gone";
             // The old tile is gone for good, but its cell is filled again by what drops from
             // above.
             EXPECT_NE(board()->itemAt(6, 6), nullptr) << "and the column fell into its cell";
             EXPECT_EQ(after.ribbons, 2);
             EXPECT_FALSE(before.bomb->removed());
         }},
        {"switch", "switch", {{6, 5}, {6, 6}}, [&](const BoardState& before, const BoardState& after) {
             EXPECT_FALSE(before.plain->removed());
             EXPECT_EQ(after.letters[6 * columns + 5], before.letters[6 * columns + 6]);
             EXPECT_EQ(after.letters[6 * columns + 6], before.letters[6 * columns + 5]);
             // Undoes the swap on a copy, exchanging entries 53 and 54. The whole board must then
             // match the old one, which catches a change in a third place.
             auto unswapped = after.letters;
             std::swap(unswapped[6 * columns + 5], unswapped[6 * columns + 6]);
             EXPECT_EQ(unswapped, before.letters) << "nothing else moves";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.booster);
        openWithPlayer(768, 1024, 20, 500, 3);
        // Fetched after the app has opened, since each round loads its own levels, and changed
        // before startLevel builds the board from it.
        auto level = Context::levelsModel()->getLevel(19);
        ASSERT_TRUE(level);
        // Nine rows of eight cells, divided by commas. The third row starts with the double ribbon
        // and then the bomb; dots leave the other cells to be dealt.
        level->layout = game::Serializer::deserializeLayout(std::string_view(
                                                                ". . . . . . . .,. . . . . . . .,r2 % . . . . . .,"
                                                                ". . . . . . . .,. . . . . . . .,. . . . . . . .,"
                                                                ". . . . . . . .,. . . . . . . .,. . . . . . . ."))
                            .layout;
        startLevel(19);
        // These checks stop the test if the pinned board did not come up, since the effects would
        // then be judged against the wrong cells.
        ASSERT_EQ(board()->itemsMatrix()[0].size(), static_cast<size_t>(columns));
        ASSERT_TRUE(board()->itemAt(2, 1)->isExplosive());
        const BoardState before = state();
        ASSERT_EQ(before.ribbons, 2);
        // The player owns none of these boosters, and useHelper still starts them: the one use
        // from stock is the bar's concern.
        ASSERT_TRUE(helpers().useHelper(c.booster));
        EXPECT_STREQ(game::touchModeName(board()->mode()), c.mode);
        step(0.5);
        EXPECT_EQ(count("completeHelper"), 0u) << "the board action waits a second";
        step(2);
        // By now 2.5 s have passed. Boosters without cells are done, while the hammer and the swap
        // still wait for a touch.
        EXPECT_EQ(count("completeHelper"), c.taps.empty() ? 1u : 0u);
        for (const auto& [r, col] : c.taps) {
            const platform::Point p = cell(r, col);
            stage->touchProcessor().down(0, p.x, p.y);
            // One frame between press and release, and one after it, so the board sees separate
            // touches and the two cells of a swap are taken in order.
            step(1.0 / 30);
            stage->touchProcessor().up(0, p.x, p.y);
            step(1.0 / 30);
        }
        // Leaves time for falling and swapping to settle, so the second snapshot is not taken in
        // mid-move.
        step(3);
        // Exactly one completion, whichever way the booster ran; a second one would switch the bar
        // on at the wrong time.
        EXPECT_EQ(count("completeHelper"), 1u);
        EXPECT_EQ(board()->mode(), game::TouchMode::Normal);
        c.effect(before, state());
        TearDown();
        events.clear();
    }
    app.reset();
}

TEST_F(BoosterViewsTest, ABoardBoosterStillWaitingIsDroppedWhenTheLevelEnds)
{
    openWithPlayer(768, 1024, 20, 500, 3);
    startLevel(19);
    ASSERT_TRUE(helpers().useHelper("shuffle"));
    // Sent with no time in between, so the shuffle is still inside its one-second wait.
    game::GameEvent end(game::GameEvent::END_GAME);
    app->dispatchEvent(end);
    // Twice that wait, so a shuffle that had not been dropped would have reported its completion.
    step(2);
    EXPECT_EQ(count("completeHelper"), 0u);
}

TEST_F(BoosterViewsTest, ExtraMovesAddTheirCatalogueAmount)
{
    openWithPlayer(768, 1024, 20, 500, 3);
    startLevel(19);
    const int before = model().movesLeft();
    ASSERT_TRUE(helpers().useHelper(game::HelpersModel::EXTRA_MOVES));
    // Compared with the catalogue's own figure, so a change to the game data does not break the
    // test. No time passes: the moves are there when useHelper returns.
    EXPECT_EQ(model().movesLeft(), before + helpers().getHelper("extraMoves")->settings.extraMoves);
}

// The callback travels with the event and runs after the payment has gone through, not when the
// panel opens. The panel is returned as soon as the event has been handled, while it may still be
// sliding, so callers step before they use it.
std::shared_ptr<game::ConfirmBuyPanel> openConfirm(BoosterViewsTest& t, const std::string& id,
                                                   std::function<void()> callback)
{
    Value init = Value::object();
    init.set("helperId", id);
    Value d = Value::object();
    d.set("initObj", init);
    game::OpenPanelEvent e(game::OpenPanelEvent::CONFIRM_BUY_PANEL, d, std::move(callback));
    Context::dispatcher()->dispatchEvent(e);
    return Context::popUpManager()->getPanel<game::ConfirmBuyPanel>();
}

TEST_F(BoosterViewsTest, PurchaseFliesTheCoinThenUsesTheBoosterAndFailsQuietlyShort)
{
    // The switch costs 70: one run has exactly enough and the other is one coin short.
    for (int coins : {70, 69}) {
        SCOPED_TRACE(coins);
        openWithPlayer(768, 1024, 20, coins, 3);
        startLevel(19);
        auto panel = openConfirm(*this, "switch", [] { Context::helpersModel()->useHelper("switch"); });
        step(0.5);
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->priceText()->text(), "70");
        panel->onPurchase();
        // Enough coins start the flight; one coin short leaves the panel as it was, with no alert
        // needed to go on.
        EXPECT_EQ(panel->paying(), coins >= 70);
        // A second purchase and a close during the flight do nothing.
        panel->onPurchase();
        // The same tap has two meanings: with 70 it falls into the flight and is ignored, with 69
        // nothing is flying and it closes the panel.
        tap(*panel->closeButtonView());
        step(1.5);
        if (coins >= 70) {
            EXPECT_FALSE(popUps().getPanel<game::ConfirmBuyPanel>());
            EXPECT_EQ(user().coins(), 0);
            EXPECT_EQ(calls(), std::vector<std::string>{"UserService.removeCoins [70]"});
            // The callback ran after the payment and used the booster, so the board now waits for
            // two cells.
            EXPECT_EQ(board()->mode(), game::TouchMode::Switch);
        } else {
            EXPECT_FALSE(popUps().getPanel<game::ConfirmBuyPanel>()) << "the close button still closes it";
            EXPECT_EQ(user().coins(), 69);
            EXPECT_TRUE(calls().empty());
        }
        TearDown();
        events.clear();
    }
    app.reset();
}

TEST_F(BoosterViewsTest, TheConfirmationChecksTheCurrencyItChargesAndClosesWhenTheLevelEnds)
{
    openWithPlayer(768, 1024, 20, 5000, 3);
    startLevel(19);
    // Set on the catalogue entry itself, which the panel reads at the purchase; switching it back
    // below lets the same open panel go through.
    helpers().getHelper("switch")->currency = "cash";
    int bought = 0;
    auto panel = openConfirm(*this, "switch", [&] { ++bought; });
    step(0.5);
    panel->onPurchase();
    EXPECT_FALSE(panel->paying()) << "plenty of coins, no cash";

    helpers().getHelper("switch")->currency = "coins";
    panel->onPurchase();
    ASSERT_TRUE(panel->paying());
    // Stops in mid-flight, before the coins are taken, so that the level ends at the point where a
    // purchase could be half done.
    step(0.5);
    game::GameEvent end(game::GameEvent::END_GAME);
    app->dispatchEvent(end);
    step(1.5);
    EXPECT_FALSE(popUps().getPanel<game::ConfirmBuyPanel>());
    // The purchase is dropped as a whole: no booster is handed over and no coin is charged.
    EXPECT_EQ(bought, 0);
    EXPECT_EQ(user().coins(), 5000);
}

TEST_F(BoosterViewsTest, ShortageAlertsShowTheirCurrencysTextsAndOpenOnce)
{
    openWithPlayer(768, 1024, 20, 0, 0);
    // Raises an alert as the app does, with the init value naming the missing currency, and waits
    // until it has come in.
    auto raise = [&](const char* type, const Value& init) {
        Value d = Value::object();
        d.set("initObj", init);
        game::OpenAlertEvent e(type, d);
        app->dispatchEvent(e);
        step(0.5);
    };
    raise(game::OpenAlertEvent::NO_CURRENCY_ALERT, Value("cash"));
    auto cash = popUps().getPanel<game::NoCurrencyAlert>();
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->titleText(), Context::getLang("alert_noCash_title"));
    EXPECT_EQ(cash->messageText(), Context::getLang("alert_noCash_body"));
    ASSERT_TRUE(cash->iconView()->texture());
    tap(*cash->closeButtonView());
    step(1);
    // Without a currency the alert falls back on the texts for coins.
    raise(game::OpenAlertEvent::NO_CURRENCY_ALERT, Value());
    auto coins = popUps().getPanel<game::NoCurrencyAlert>();
    ASSERT_TRUE(coins);
    EXPECT_EQ(coins->titleText(), Context::getLang("alert_noCoins_title"));
    tap(*coins->closeButtonView());
    // Lets the closed alert leave, because the count of open panels below must start from none.
    step(1);

    int promotions = 0;
    // Returning false offers no promotion, so the plain alert is shown; the counter tells how
    // often the hook was asked.
    game::Context::gameSettings()->noLivesAlertPromotion = [&] {
        ++promotions;
        return false;
    };
    raise(game::OpenAlertEvent::NO_LIVES_ALERT, Value());
    raise(game::OpenAlertEvent::NO_LIVES_ALERT, Value());
    // The second request finds the alert already open and adds no other.
    EXPECT_EQ(popUps().panels().size(), 1u);
    tap(*popUps().getPanel<game::NoLivesAlert>()->closeButtonView());
    step(1);
    // Two requests and one close have asked the hook a single time.
    EXPECT_EQ(promotions, 1);
    EXPECT_TRUE(popUps().panels().empty());
}

} // namespace

namespace {

// Builds an inbox entry as registerMessages reads it: the sender sits under "from", and the gift
// with its quantity under "data".
Value giftRequest(const char* id, const char* gift, const char* from)
{
    Value r = Value::object();
    r.set("id", id);
    Value sender = Value::object();
    sender.set("id", from);
    sender.set("name", "Ann");
    r.set("from", sender);
    Value data = Value::object();
    data.set("gift", gift);
    data.set("qty", 1);
    r.set("data", data);
    return r;
}

TEST_F(BoosterViewsTest, ALifeSentBackLeavesTheInboxOnlyWhenTheFriendCouldHaveIt)
{
    openWithPlayer(768, 1024, 5, 100, 3);
    Value friendRow = Value::object();
    friendRow.set("userId", "f1");
    friendRow.set("username", "Ann");
    // "f1" is the one game friend, so the request from "stranger" has nobody to send a life back
    // to.
    Context::friendsModel()->loadGameFriends(Value::array({friendRow}));
    Value requests = Value::array({giftRequest("r1", "life", "f1"), giftRequest("r2", "life", "stranger")});
    // The same value is registered again further down to play the part of an inbox delivered
    // twice.
    helpers().registerMessages(requests);
    ASSERT_EQ(helpers().messages().size(), 2u);
    auto fromFriend = helpers().messages()[0];
    auto fromStranger = helpers().messages()[1];
    helpers().acceptGift("life", "r1");
    // Three lives become four, still under the five slots, so a second credit would be visible as
    // five.
    EXPECT_EQ(lives().fullLives(), 4);

    // A request is removed when a life was really sent. Here none could be, so both entries stay.
    helpers().sendGiftBack(fromStranger);
    EXPECT_EQ(helpers().messages().size(), 2u) << "nothing went to someone who is no game friend";
    helpers().sendGiftBack(fromFriend);
    ASSERT_EQ(helpers().messages().size(), 1u);
    EXPECT_EQ(helpers().messages()[0], fromStranger);
    // The friend's id is wrapped in a list, which is why two pairs of brackets appear.
    EXPECT_EQ(calls().back(), "FriendsService.sendLives [[\"f1\"]]");
    // The inbox arrives again before the request was deleted: the life is not credited twice.
    helpers().registerMessages(requests);
    // The first request comes back already marked as accepted, so its id was remembered after it
    // had left the inbox.
    EXPECT_TRUE(helpers().messages()[0]->accepted);
    helpers().acceptGift("life", "r1");
    EXPECT_EQ(lives().fullLives(), 4);
}

} // namespace

namespace {

TEST_F(BoosterViewsTest, TheBoostersPlayNowAndThenAndARotationPlaysOneAtOnce)
{
    openWithPlayer(768, 1024, 20, 500, 3);
    startLevel(19);
    auto playing = [&] {
        int n = 0;
        // Adds a bool for each armature, so the sum is the number playing.
        for (const auto& a : bar().armatures())
            n += a->isPlaying();
        return n;
    };
    ASSERT_EQ(bar().armatures().size(), 5u);
    EXPECT_EQ(playing(), 0);
    int seen = 0;
    // At most 570 frames of 1/30 s, or 19 s, stopping at the first animation seen. Going frame by
    // frame matters: an animation is over within 2 s and could fall between longer steps.
    for (int i = 0; i < 19 * 30 && !seen; ++i) {
        step(1.0 / 30);
        seen = playing();
    }
    EXPECT_EQ(seen, 1) << "one idle animation within 18 s";
    step(2);
    EXPECT_EQ(playing(), 0);
    stage->setStageSize(1024, 768);
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    app->dispatchEvent(resize);
    // Checked without a step, because the rebuilt bar starts one animation straight away instead
    // of waiting its turn.
    EXPECT_EQ(playing(), 1);
}

} // namespace

namespace {

// Under the panel on a portrait stage, a column beside it on a landscape one (where there is no
// room below); the panel with its strip stays whole on the stage, and the strip takes its taps.
// A turned stage takes the strip in the other shape.
TEST_F(BoosterViewsTest, TheFriendsStripStandsUnderThePanelInPortraitAndBesideItInLandscape)
{
    struct Shape {
        const char* name;
        // Stage size, not the screen size in the name. The shorter side becomes 768 and the longer
        // one is scaled with it: 540x960 gives 960 * 768 / 540, about 1365.
        int w, h;
        bool beside;
    };
    // The square is the border case and counts as landscape, since nothing is left below the panel
    // there.
    const Shape shapes[] = {{"phone 540x960", 768, 1365, false},  {"tablet 768x1024", 768, 1024, false},
                            {"phone 720x1560", 768, 1664, false}, {"square 800x800", 768, 768, true},
                            {"landscape 1024x768", 1024, 768, true}, {"landscape 960x540", 1365, 768, true}};
    // Used for the panel as it opens and again after the turn, so both ways of placing the strip
    // meet the same rules.
    auto check = [this](const Shape& s, game::LevelStartPanel& panel) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(panel.highScores());
        const auto* strip = dynamic_cast<game::HighScores*>(panel.highScores().get());
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->view(), s.beside ? game::HighScores::COLUMN : game::HighScores::ROW);
        const platform::Rectangle whole = panel.getBounds(stage.get());
        // One unit of slack on every side allows for rounding in the scaled bounds.
        EXPECT_TRUE(whole.x > -1 && whole.y > -1 && whole.right() < s.w + 1 && whole.bottom() < s.h + 1)
            << "the panel with its strip leaves the stage: " << whole.x << "," << whole.y << " " << whole.width << " x "
            << whole.height;
        const platform::Rectangle r = panel.highScores()->getBounds(stage.get());
        const platform::Rectangle back = panel.support()->getBounds(stage.get());
        if (s.beside) {
            // The column is measured against the girl and the close button as well as the back, so
            // it may not cover either of them.
            for (platform::DisplayObject* o : {static_cast<platform::DisplayObject*>(panel.support().get()),
                                                     static_cast<platform::DisplayObject*>(panel.girl().get()),
                                                     static_cast<platform::DisplayObject*>(panel.closeButtonView().get())})
                EXPECT_GE(r.x, o->getBounds(stage.get()).right()) << "the column stands right of the panel";
            // The column starts level with the panel's back and may not reach below it, within two
            // units.
            EXPECT_NEAR(r.y, back.y, 2);
            EXPECT_LE(r.bottom(), back.bottom() + 2);
        } else {
            // In portrait the strip must clear the Play button, so that neither takes the other's
            // taps.
            EXPECT_GE(r.y, panel.playButton()->getBounds(stage.get()).bottom());
            EXPECT_LT(r.x, back.right());
        }
        // The strip's connect button takes a tap, wherever the strip stands.
        ASSERT_TRUE(strip->facebookButton());
        const platform::Rectangle b = strip->facebookButton()->getBounds(stage.get());
        EXPECT_TRUE(hitReaches(stage->hitTest({b.x + b.width / 2, b.y + b.height / 2}), strip->facebookButton().get()));
    };
    for (const Shape& s : shapes) {
        openWithPlayer(s.w, s.h, 10, 100, 3);
        auto panel = openStartPanel(12);
        ASSERT_TRUE(panel);
        check(s, *panel);
        // Turned while open.
        const Shape& turned = s.beside ? shapes[1] : shapes[4];
        stage->setStageSize(turned.w, turned.h);
        core::ScreenEvent resize(core::ScreenEvent::RESIZE);
        // The stage already has its new size when the event arrives, and the open panel moves its
        // strip in answer.
        app->dispatchEvent(resize);
        step(0.1);
        check(turned, *panel);
        TearDown();
    }
}

} // namespace
