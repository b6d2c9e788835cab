// The tutorial engine on the app's locator: trigger matching, the chain of steps, breaking off,
// resizes and screen changes, the booster tutorials' free boosters.
#include "game/ShellFixture.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "game/events/TutorialEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/view/panels/TutorialPanel.h"
#include "platform/value/Json.h"

#include <string>
#include <vector>

using platform::Value;

// Drives the model the way the app does, through events on app, and writes every observable effect
// into one log. Service callbacks and start and end events share that log, so a test can check
// their order relative to each other.
class TutorialsModelTest : public ShellFixture {
protected:
    std::vector<std::string> log;

    void SetUp() override
    {
        // The base class goes first, because the lines after it use the app and the objects behind
        // Context.
        ShellFixture::SetUp();
        // Has to be on before a test calls load(), since rows loaded while it is off are not kept.
        game::Context::gameSettings()->tutorialsEnabled = true;
        // The bar has a different place in each of the two layouts, (10, 20) and (30, 40), so a
        // test can tell which one a step was drawn from.
        game::Context::layoutSettings()->layoutData = platform::parseJson(R"({
            "TutorialObjects": {"bar": {"type": "ellipse", "x": 10, "y": 20, "width": 100, "height": 50}},
            "TutorialObjects_Portrait": {"bar": {"type": "ellipse", "x": 30, "y": 40, "width": 100, "height": 50}},
            "TutorialPanel": {"defaultPanelSize": {"width": 400, "height": 120}, "overlay": {"alpha": 0.7}}})");
        // Four services are replaced by recorders. The pause recorder keeps its lock flag in the
        // text, so "pause" in an expected log also says that the pause did not lock.
        game::TutorialServices& s = services();
        s.makeZeroCost = [this](const std::string& b) { log.push_back("free " + b); };
        s.restoreNormalCost = [this](const std::string& b) { log.push_back("price " + b); };
        s.pauseGame = [this](bool lock) { log.push_back(lock ? "pause locked" : "pause"); };
        s.resumeGame = [this] { log.push_back("resume"); };
        app->addEventListener(game::TutorialEvent::START_TUTORIAL, [this](platform::Event&) { log.push_back("start"); }, this);
        app->addEventListener(game::TutorialEvent::END_TUTORIAL, [this](platform::Event&) { log.push_back("end"); }, this);
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
    }

    game::TutorialsModel& model() { return *game::Context::tutorialsModel(); }
    // The model gives out its services as const. The cast lets a test swap callbacks in the
    // model's own set, so a change takes effect at once.
    game::TutorialServices& services() { return const_cast<game::TutorialServices&>(model().services()); }
    void load(const char* json) { model().loadTutorials(platform::parseJson(json)); }
    // Sends the trigger as an event with its name and value in the data, so the model's listener
    // is tested along with the matching.
    void trigger(const std::string& name, const Value& value)
    {
        Value d = Value::object();
        d.set("trigger", name);
        d.set("triggerValue", value);
        game::TutorialEvent e(game::TutorialEvent::TRIGGER_TUTORIAL, d);
        app->dispatchEvent(e);
    }
    void close()
    {
        game::TutorialEvent e(game::TutorialEvent::CLOSE_TUTORIAL);
        app->dispatchEvent(e);
    }
    // Gives "-" when no step is current, which keeps that state apart from a current step without
    // an id, given as an empty text.
    std::string current() { return model().currentTutorial() ? model().currentTutorial()->id.value_or("") : "-"; }
};

// One row: what happens, then which step is current.
struct Beat {
    // Either "close", or "wait " followed by seconds, or else the name of a trigger to send with
    // value.
    std::string what;
    Value value;
    std::string current;
};

TEST_F(TutorialsModelTest, TriggersShowTheFirstUnseenMatchingStepInSectionOrder)
{
    // a_1 and b_1 share a trigger, so they must take turns in section order. c_1 writes its value
    // as the text "8" although the beats send the number 8. a_2 is reached only through the
    // closing of a_1.
    load(R"([
        {"id": "a_1", "trigger": ["gameStarted", 1]},
        {"id": "b_1", "trigger": ["gameStarted", 1]},
        {"id": "c_1", "trigger": ["stableBoard", "8"]},
        {"id": "a_2", "trigger": ["tutorialClosed", "a_1"]},
        {"id": "broken"},
        {"id": "d_1", "trigger": ["reachStar", "3_1"]}])");
    EXPECT_EQ(model().tutorials().size(), 5u) << "an entry without a trigger is left out";
    // The two waits of 0.1 and 0.15 s add up to 0.25 s and so step over the 200 ms delay. The
    // first stableBoard comes while a_1 shows and is not queued: after both closes and a further
    // 0.3 s still nothing is current, and c_1 appears only when the trigger is sent again.
    const std::vector<Beat> beats = {
        {"gameStarted", 2, "-"},
        {"gameStarted", 1, "a_1"},
        {"stableBoard", 8, "a_1"}, // a step shows: the match waits, unseen
        {"close", {}, "-"},
        {"wait 0.1", {}, "-"},
        {"wait 0.15", {}, "a_2"}, // 200 ms after the close, the chain goes on
        {"close", {}, "-"},
        {"wait 0.3", {}, "-"},
        {"stableBoard", 8, "c_1"}, // a number meets its text, and the waiting step shows now
        {"close", {}, "-"},
        {"gameStarted", 1, "b_1"}, // the second step of the same trigger, at its next sending
        {"close", {}, "-"},
        {"gameStarted", 1, "-"}, // both seen
        {"reachStar", "3_1", "d_1"},
        {"close", {}, "-"},
        {"close", {}, "-"}, // nothing current: nothing happens
    };
    for (size_t i = 0; i < beats.size(); ++i) {
        const Beat& b = beats[i];
        // rfind with position 0 is a test for a prefix, and substr(5) cuts "wait " off, so "wait
        // 0.15" moves time on by 0.15 s. Whatever matches neither form is sent as a trigger.
        if (b.what == "close")
            close();
        else if (b.what.rfind("wait ", 0) == 0)
            step(std::stod(b.what.substr(5)));
        else
            trigger(b.what, b.value);
        EXPECT_EQ(current(), b.current) << "beat " << i << ": " << b.what;
    }
}

TEST_F(TutorialsModelTest, AShownStepPausesTheLevelWithoutLockingAndOpensItsOverlay)
{
    load(R"([{"id": "a_1", "trigger": ["gameStarted", 1], "bubbles": ["bar"]}])");
    trigger("gameStarted", 1);
    ASSERT_NE(model().tutorialPanel(), nullptr);
    EXPECT_TRUE(model().isPlaying());
    EXPECT_TRUE(model().isTutorialDisplayed("a_1"));
    EXPECT_FALSE(model().isTutorialDisplayed("b_1"));
    EXPECT_EQ(log, (std::vector<std::string>{"start", "pause"}));
    // A step counts as seen from the moment it shows and not from its close, so one that is broken
    // off is not shown again by its trigger.
    EXPECT_TRUE(model().tutorials()[0]->viewed);
    EXPECT_FALSE(model().tutorialPanel()->lockBackground);
    close();
    EXPECT_EQ(model().tutorialPanel(), nullptr);
    // Closing undoes things in a fixed order: the level resumes before the end event goes out.
    EXPECT_EQ(log, (std::vector<std::string>{"start", "pause", "resume", "end"}));
}

TEST_F(TutorialsModelTest, WithTutorialsSwitchedOffNothingShows)
{
    game::Context::gameSettings()->tutorialsEnabled = false;
    load(R"([{"id": "a_1", "trigger": ["gameStarted", 1]}])");
    // Switched on again before the trigger, so the empty list can only come from the load having
    // been done while tutorials were off.
    game::Context::gameSettings()->tutorialsEnabled = true;
    trigger("gameStarted", 1);
    EXPECT_FALSE(model().isPlaying());
    EXPECT_TRUE(model().tutorials().empty());
    // A close request with no current step must send no end event and must not resume a level that
    // was never paused.
    close();
    EXPECT_TRUE(log.empty());
}

TEST_F(TutorialsModelTest, ABoosterStaysFreeFromItsFirstStepToItsLastOnly)
{
    // The booster names expected in the log are the endings of the first steps' ids, "moves" and
    // "detonator". The endings "play" and "added" of the later steps must not show up as boosters.
    // The detonator tutorial has a single step, which is both its first and its last.
    load(R"([
        {"id": "level8_1_moves", "trigger": ["levelStartPanel", 8]},
        {"id": "level8_2_play", "trigger": ["tutorialClosed", "level8_1_moves"]},
        {"id": "level8_3_added", "trigger": ["gameStarted", 8]},
        {"id": "level30_1_detonator", "trigger": ["gameStarted", 30]}])");
    trigger("levelStartPanel", 8);
    close();
    // More than the 200 ms that the chain waits before its next step.
    step(0.3);
    EXPECT_EQ(current(), "level8_2_play");
    close();
    trigger("gameStarted", 8);
    close();
    trigger("gameStarted", 30);
    close();
    // The log also holds starts, pauses, resumes and ends, which are dropped here. What remains
    // shows that each booster is made free once and priced once, although "moves" runs over three
    // steps.
    std::vector<std::string> prices;
    for (const auto& l : log)
        if (l.rfind("free", 0) == 0 || l.rfind("price", 0) == 0)
            prices.push_back(l);
    EXPECT_EQ(prices, (std::vector<std::string>{"free moves", "price moves", "free detonator", "price detonator"}));
}

// Breaking off at any step of a booster tutorial gives the booster its price back, and no
// "tutorialClosed" follows.
TEST_F(TutorialsModelTest, BreakingOffEndsTheChainAndGivesTheBoosterItsPriceBack)
{
    // The step broken off is the middle one, whose id does not name the booster. The price must
    // still come back for "switch", so the model has to remember the booster beyond its first
    // step.
    load(R"([
        {"id": "level14_1_switch", "trigger": ["gameStarted", 14]},
        {"id": "level14_x_middle", "trigger": ["tutorialClosed", "level14_1_switch"]},
        {"id": "level14_2_use", "trigger": ["tutorialClosed", "level14_x_middle"]}])");
    trigger("gameStarted", 14);
    close();
    step(0.3);
    ASSERT_EQ(current(), "level14_x_middle");
    // Cleared after the middle step has appeared, so the log holds only what breaking off does.
    log.clear();
    model().breakTutorial();
    EXPECT_EQ(current(), "-");
    EXPECT_EQ(model().tutorialPanel(), nullptr);
    // A full second is well past the chain delay. If breaking off counted as a normal close,
    // level14_2_use would be current by now.
    step(1);
    EXPECT_EQ(current(), "-") << "no chain after breaking off";
    EXPECT_EQ(log, (std::vector<std::string>{"resume", "price switch", "end"}));
    // Broken off between two steps of the chain: the pending step never comes and the price is back.
    load("[]");
}

TEST_F(TutorialsModelTest, BreakingOffBetweenTwoStepsCancelsTheNextOneAndRestoresThePrice)
{
    load(R"([
        {"id": "level38_1_smash", "trigger": ["gameStarted", 38]},
        {"id": "level38_2_use", "trigger": ["tutorialClosed", "level38_1_smash"]}])");
    trigger("gameStarted", 38);
    close();
    // The first step is closed and the second is still waiting out its delay, so no step is
    // showing when the chain is broken off.
    log.clear();
    model().breakTutorial();
    step(0.5);
    EXPECT_EQ(current(), "-");
    // There is no "resume" here, because the close had already resumed the level before the log
    // was cleared. The price and the end event come even without a current step.
    EXPECT_EQ(log, (std::vector<std::string>{"price smash", "end"}));
}

TEST_F(TutorialsModelTest, AScreenChangeBreaksTheStepOffAndCancelsTheChain)
{
    load(R"([
        {"id": "a_1", "trigger": ["gameStarted", 1]},
        {"id": "a_2", "trigger": ["tutorialClosed", "a_1"]}])");
    trigger("gameStarted", 1);
    close();
    Value d = Value::object();
    // The change comes inside the 200 ms after the close of a_1, while a_2 is still pending.
    d.set("screenName", "mapScreen");
    core::ScreenEvent change(core::ScreenEvent::CHANGE_SCREEN, d);
    app->dispatchEvent(change);
    step(0.5);
    EXPECT_EQ(current(), "-") << "the next step of a closed one does not follow onto another screen";
    // a_1 has been seen, so this shows nothing. The next line sends the closing trigger by hand,
    // and a_2 appears at once: the delay belongs to the chain and not to the trigger, and the
    // cancelled a_2 was not marked as seen.
    trigger("gameStarted", 1);
    trigger("tutorialClosed", "a_1");
    EXPECT_EQ(current(), "a_2");
    // The same event again, this time with a step showing, so that step and its panel have to go.
    app->dispatchEvent(change);
    EXPECT_EQ(current(), "-");
    EXPECT_EQ(model().tutorialPanel(), nullptr);
}

TEST_F(TutorialsModelTest, AResizeShowsTheSameStepAgainWithoutItsStartEffects)
{
    load(R"([
        {"id": "level8_1_moves", "trigger": ["levelStartPanel", 8]},
        {"id": "level8_3_added", "trigger": ["tutorialClosed", "level8_1_moves"]}])");
    trigger("levelStartPanel", 8);
    log.clear();
    core::ScreenEvent resize(core::ScreenEvent::RESIZE);
    // The resize takes the step down at once and puts it back after a short delay. In between
    // neither a current step nor a panel exists, and code that asks for them must expect that.
    app->dispatchEvent(resize);
    EXPECT_EQ(current(), "-");
    EXPECT_EQ(model().tutorialPanel(), nullptr);
    step(0.15);
    EXPECT_EQ(current(), "level8_1_moves");
    ASSERT_NE(model().tutorialPanel(), nullptr);
    EXPECT_EQ(model().tutorialPanel()->sounds, (std::optional<std::vector<std::string>>{{"", ""}}));
    // Taking the step down for a resize does not log a "resume", and showing it again logs only a
    // second "pause".
    EXPECT_EQ(log, (std::vector<std::string>{"pause"})) << "no second start, the booster is not made free again";
    // A close request while the step waits to be shown again closes that step.
    app->dispatchEvent(resize);
    // The step is not current at this point but waits to return. The close must still reach it,
    // otherwise it would come back within the next 0.15 s.
    close();
    step(0.15);
    EXPECT_EQ(current(), "-");
    // Together with the 0.15 s before, this makes 0.25 s since the close, past the 200 ms of the
    // chain. The close of a waiting step therefore triggers the next one just like a normal close.
    step(0.1);
    EXPECT_EQ(current(), "level8_3_added");
    close();
    // The resizes and both closes together must give the price back exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "price moves"), 1);
}

TEST_F(TutorialsModelTest, TheSkipButtonClosesTheStepAndTheChainGoesOn)
{
    load(R"([
        {"id": "a_1", "trigger": ["gameStarted", 1], "skipButton": true},
        {"id": "a_2", "trigger": ["tutorialClosed", "a_1"]}])");
    // The atlases come before the trigger, because the step builds its panel, skip button
    // included, at the moment it shows.
    loadAtlases(game::Context::setupMap()->commonAtlases());
    trigger("gameStarted", 1);
    ASSERT_NE(model().tutorialPanel(), nullptr);
    // A cast to a reference throws std::bad_cast if the panel has another type, which fails the
    // test at once.
    const auto& skip = dynamic_cast<game::TutorialPanel&>(*model().tutorialPanel()).skipButton();
    ASSERT_NE(skip, nullptr);
    step(0.4);
    // The bounds are taken relative to the stage, the space in which touches are given, and both
    // touches hit the middle of the button.
    const auto b = skip->getBounds(stage.get());
    stage->touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2);
    stage->touchProcessor().up(1, b.x + b.width / 2, b.y + b.height / 2);
    EXPECT_EQ(current(), "-");
    step(0.25);
    EXPECT_EQ(current(), "a_2");
}

// Progress lives in memory only: a new run of the app shows every step again.
TEST_F(TutorialsModelTest, AfterARestartEveryStepCanShowAgain)
{
    const char* section = R"([{"id": "a_1", "trigger": ["gameStarted", 1]}])";
    load(section);
    trigger("gameStarted", 1);
    close();
    // The same run has already seen a_1, so its trigger shows nothing. This is what makes the
    // check after the restart meaningful.
    trigger("gameStarted", 1);
    EXPECT_EQ(current(), "-");
    // Calling both by hand stands for a new run of the app. GoogleTest calls TearDown once more at
    // the end, so the calls still pair up.
    TearDown();
    SetUp();
    load(section);
    trigger("gameStarted", 1);
    EXPECT_EQ(current(), "a_1");
}

TEST_F(TutorialsModelTest, ASimpleClickStepClosesOnAnyTouchAndLetsNoneThrough)
{
    load(R"([{"id": "a_1", "type": "simpleClick", "trigger": ["gameStarted", 1], "bubbles": [{"x": 100, "y": 100, "width": 200, "height": 200}]}])");
    trigger("gameStarted", 1);
    step(0.4);
    auto* panel = dynamic_cast<game::TutorialPanel*>(model().tutorialPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->holes().size(), 1u);
    // The hole spans 100 to 300 on both axes, so (150, 150) lies inside it. On a simple step a
    // hole is only drawn; the touch there closes the step and does not reach what lies beneath.
    EXPECT_FALSE(model().allowsTouch({150, 150})) << "no pass areas on a simple step, also in its hole";
    stage->touchProcessor().down(1, 150, 150);
    stage->touchProcessor().up(1, 150, 150);
    EXPECT_EQ(current(), "-");
}

TEST_F(TutorialsModelTest, AForcedStepWithoutBubblesBlocksEveryTouch)
{
    // No type is given, which makes this a forced step, and no bubbles means that there is no hole
    // to touch through.
    load(R"([{"id": "a_1", "trigger": ["gameStarted", 1], "invisibleBubble": true}])");
    trigger("gameStarted", 1);
    step(0.4);
    auto* panel = dynamic_cast<game::TutorialPanel*>(model().tutorialPanel());
    ASSERT_NE(panel, nullptr);
    // The point near the corner hits the panel's disabler, which takes the touch. The touch then
    // sent to the same place must leave the step open.
    EXPECT_EQ(stage->hitTest({5, 5}), panel->disabler().get());
    stage->touchProcessor().down(1, 5, 5);
    stage->touchProcessor().up(1, 5, 5);
    EXPECT_EQ(current(), "a_1") << "only a close request ends it";
}

// A row of the wrong shape is left out with its reason, so its trigger shows nothing (no pause,
// no overlay that no tap can close) while the rows around it show; a layout record of the wrong
// shape leaves its step without that bubble.
TEST_F(TutorialsModelTest, ARowOfTheWrongShapeIsLeftOutWithItsReasonAndTheOthersShow)
{
    std::vector<std::string> warnings;
    // Set before load(), because the reasons for the rows left out are logged while the section is
    // read.
    services().log = [&](const std::string& line) { warnings.push_back(line); };
    // The malformed record goes into both layouts, so the result does not depend on the
    // orientation. It is stored under "odd", the name that b_1 uses.
    for (const char* objects : {"TutorialObjects", "TutorialObjects_Portrait"})
        game::Context::layoutSettings()->layoutData.get(objects).set("odd", platform::parseJson(R"({"x": "left"})"));
    load(R"([
        {"id": "a_1", "trigger": ["gameStarted", 1], "bubbles": [[2, 3, 1, "one"]]},
        {"id": "a_2", "trigger": ["gameStarted", 2], "arrow": "up", "skipButton": 1},
        {"id": "b_1", "trigger": ["gameStarted", 3], "bubbles": ["odd", "bar"]}])");
    ASSERT_EQ(model().tutorials().size(), 1u);
    ASSERT_EQ(warnings.size(), 2u);
    // The row number in the message counts from 0, and the id follows in brackets.
    EXPECT_EQ(warnings[0], "tutorial row 0 (a_1) left out: bubbles[0]: [2,3,1,\"one\"] is not [column, row, width, height]");
    EXPECT_EQ(warnings[1], "tutorial row 1 (a_2) left out: skipButton is 1, not true or false");
    trigger("gameStarted", 1);
    trigger("gameStarted", 2);
    EXPECT_EQ(current(), "-");
    EXPECT_EQ(model().tutorialPanel(), nullptr);
    EXPECT_TRUE(log.empty()) << "nothing started, nothing paused";

    trigger("gameStarted", 3);
    step(0.4);
    auto* panel = dynamic_cast<game::TutorialPanel*>(model().tutorialPanel());
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->holes().size(), 1u) << "the bar alone";
    EXPECT_EQ(panel->holes()[0].rect(), platform::Rectangle(30, 40, 100, 50)) << "the portrait bar";
    // Two warnings after the load and three after the step shows: a bubble name is looked up in
    // the layout when its step is shown, so a bad layout record is not reported with the rows.
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[2], "bubble odd of the layout left out: x is \"left\", not a number");
    close();
    EXPECT_EQ(current(), "-");
}
