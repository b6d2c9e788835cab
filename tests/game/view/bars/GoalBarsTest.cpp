/*
 * Drives the level goal bars (one goal, collectables and task list) through the fixture's shared
 * model, dispatcher and simulated clock, and reads back the texts, marks, sounds and children they
 * end up with. A test starts a level with play, builds the bar so that it finds its goal in the
 * model, then feeds it scripted steps through run or single events through board. Events that
 * carry a position send a piece flying to the bar, so advance has to pass before some counters
 * move. The sounds and textures lists are recorded by the fixture and are cleared where a test
 * counts only what its own bar caused.
 */
#include "game/BarsFixture.h"
#include "core/utils/AlignUtil.h"
#include "game/view/bars/CollectablesBar.h"
#include "game/view/bars/LevelProgressBar.h"
#include "game/view/bars/TasksBar.h"
#include "game/view/components/TaskItem.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

using game::CollectablesBar;
using game::LevelProgressBar;
using game::ScoreEvent;
using game::TaskItem;
using game::TasksBar;
using levelrows::arr;
using levelrows::obj;
using platform::Value;

namespace {

// Builds one row of a tasks level. The target is a Value because its kind depends on the task: a
// letter such as "E" for useLetter, a number such as 5 for makeWord.
Value task(const char* type, Value target, int amount)
{
    return obj({{"taskType", type}, {"target", target}, {"amount", amount}});
}

// The position given with an event is where its piece starts to fly from; an event without one is
// counted at once.
Value at(double x, double y) { return ScoreEvent::point(x, y); }

} // namespace

TEST_F(BarsFixture, ProgressBarCountsTheGoalOfEachMode)
{
    // The steps run after the bar is built. The status is the text the bar must hold even when the
    // goal is complete and that text is hidden.
    struct Case {
        const char* mode;
        Value params;
        const char* layout;
        std::vector<std::string> steps;
        const char* status;
        bool complete;
    };
    // Time and score levels are complete at 400 points, so 399 and 400 sit on either side of the
    // edge. The jelly goal is the sum over the layout: "j1 j2" gives 1 + 2 = 3, so "ink 2" shows
    // 2/3 and a further "ink 1" completes it.
    const std::vector<Case> cases = {
        {"time", obj({{"time", 60}}), ".", {}, "400", false},
        {"time", obj({{"time", 60}}), ".", {"gems 399"}, "400", false},
        {"time", obj({{"time", 60}}), ".", {"gems 400"}, "400", true},
        {"items", obj({{"moves", 5}, {"items", 30}}), ".", {"destroy 29"}, "29/30", false},
        {"items", obj({{"moves", 5}, {"items", 30}}), ".", {"destroy 30"}, "30/30", true},
        // A words level asks for as many words as it has moves.
        {"words", obj({{"moves", 3}}), ".", {"word 10", "word 10"}, "2/3", false},
        {"words", obj({{"moves", 3}}), ".", {"word 10", "word 10", "word 10"}, "3/3", true},
        {"jelly", obj({{"moves", 5}}), ". j1 j2", {"ink 2"}, "2/3", false},
        {"jelly", obj({{"moves", 5}}), ". j1 j2", {"ink 2", "ink 1"}, "3/3", true},
        // A score level names its target and ticks it once the score reaches it.
        {"score", obj({{"moves", 5}}), ".", {"gems 399"}, "400", false},
        {"score", obj({{"moves", 5}}), ".", {"gems 400"}, "400", true},
    };
    for (const Case& c : cases) {
        // All rows share one model, so the level of the row before is ended before play starts the
        // next one.
        model.endGame(game::GameModel::END_EXIT);
        play(c.mode, c.params, Value(c.layout));
        // Cleared after play, so that the count of "taskComplete" below covers only this row's bar
        // and steps.
        sounds.clear();
        auto bar = std::make_shared<LevelProgressBar>(services);
        run(c.steps);
        const std::string what = std::string(c.mode) + " after " + std::to_string(c.steps.size()) + " steps";
        EXPECT_EQ(bar->txtStatus->text(), c.status) << what;
        EXPECT_EQ(bar->isComplete(), c.complete) << what;
        // The check mark and the status text take turns: exactly one of them is visible, and
        // reaching the goal swaps them.
        EXPECT_EQ(bar->checkMark->visible(), c.complete) << what;
        EXPECT_EQ(bar->txtStatus->visible(), !c.complete) << what;
        EXPECT_EQ(count("taskComplete"), c.complete ? 1 : 0) << what;
        EXPECT_EQ(bar->txtObjective->text(), "goal_" + std::string(c.mode));
        bar->dispose();
    }
}

TEST_F(BarsFixture, ProgressBarPicksTheModesIconAndTooltip)
{
    // A null tooltip means that the bar must have none, which is the case for the words mode.
    struct Case {
        const char* mode;
        Value params;
        const char* layout;
        const char* icon;
        const char* tooltip;
    };
    for (const Case& c : std::vector<Case>{
             {"time", obj({{"time", 60}}), ".", "timeMode", "tooltip_taskTime"},
             {"items", obj({{"moves", 5}, {"items", 3}}), ".", "itemsMode", "tooltip_taskTiles"},
             {"jelly", obj({{"moves", 5}}), "j1", "gems/singleInk", "tooltip_taskPoison"},
             {"words", obj({{"moves", 5}}), ".", "wordsMode", nullptr},
             // The score goal says what its number is.
             {"score", obj({{"moves", 5}}), ".", "scoreMode", "tooltip_taskScore"},
         }) {
        model.endGame(game::GameModel::END_EXIT);
        play(c.mode, c.params, Value(c.layout));
        // Emptied just before the bar is built, so that finding the icon's name in the list proves
        // that this bar asked for it.
        textures.clear();
        auto bar = std::make_shared<LevelProgressBar>(services);
        EXPECT_NE(std::find(textures.begin(), textures.end(), c.icon), textures.end()) << c.mode;
        ASSERT_EQ(bar->icon->numChildren(), 1);
        // Fitted into the layout's icon rectangle, enlarged if need be.
        const auto r = *core::LayoutManager::askRectangle("LevelProgressBar.icon");
        // Measured in the bar's own space, so the scale given to the icon is included. The larger
        // ratio must be 1: a 20 x 10 picture in a 40 x 40 rectangle becomes 40 x 20, with ratios 1
        // and 0.5, so it touches the rectangle one way and stays inside it the other way.
        const auto b = bar->icon->getBounds(bar.get());
        EXPECT_NEAR(std::max(b.width / r.width, b.height / r.height), 1, 1e-3) << c.mode;
        if (c.tooltip) {
            ASSERT_NE(bar->tooltip, nullptr) << c.mode;
            EXPECT_EQ(bar->tooltip->text().value(), c.tooltip);
        } else {
            EXPECT_EQ(bar->tooltip, nullptr) << c.mode;
        }
        // The hit area is the last child and so lies above everything else in the bar, where it
        // can take the touches; alpha 0 keeps it from hiding what is below.
        EXPECT_EQ(bar->getChildAt(bar->numChildren() - 1), bar->hitArea);
        EXPECT_FLOAT_EQ(bar->hitArea->alpha(), 0);
        bar->dispose();
    }
}

TEST_F(BarsFixture, ItemsCountOnTheTilesArrivalWhileInkCountsAtOnceAndAgainOnArrival)
{
    play("items", obj({{"moves", 5}, {"items", 30}}));
    auto bar = std::make_shared<LevelProgressBar>(services);
    // The number of children tells whether a piece is in flight: it is one higher from the event
    // until the landing.
    const int before = bar->numChildren();
    board("destroyGem", obj({{"pos", at(300, 400)}}));
    EXPECT_EQ(bar->txtStatus->text(), "0/30");
    EXPECT_EQ(bar->numChildren(), before + 1); // the flying tile
    // Just over a second is enough for the piece to land; the counter moves then and not before.
    advance(1.05);
    EXPECT_EQ(bar->txtStatus->text(), "1/30");
    EXPECT_EQ(bar->numChildren(), before);

    model.setPlaying(false); // after the level: no flight, the counter moves at once
    board("destroyGem", obj({{"pos", at(300, 400)}}));
    EXPECT_EQ(bar->numChildren(), before);
    EXPECT_EQ(bar->txtStatus->text(), "2/30");
    bar->dispose();

    model.endGame(game::GameModel::END_EXIT);
    play("jelly", obj({{"moves", 5}}), Value("j1 j2"));
    auto ink = std::make_shared<LevelProgressBar>(services);
    const int inkChildren = ink->numChildren();
    // One piece of ink out of 1 + 2 = 3 is counted while its picture is still on the way.
    board("removeJelly", obj({{"gemsNo", 1}, {"collectable", 20}, {"pos", at(100, 100)}}));
    EXPECT_EQ(ink->txtStatus->text(), "1/3");
    ASSERT_EQ(ink->numChildren(), inkChildren + 1);
    // The hit area stays on top, so the flying piece is the last child but one.
    EXPECT_FLOAT_EQ(ink->getChildAt(ink->numChildren() - 2)->alpha(), 0.7f);
    advance(1.05);
    EXPECT_EQ(ink->numChildren(), inkChildren);
    // The landing leaves the number at 1/3, so the same ink is not added a second time.
    EXPECT_EQ(ink->txtStatus->text(), "1/3");
}

TEST_F(BarsFixture, CollectablesBarCountsQuillsOnArrival)
{
    // The goal is the quantity asked for, here 2, and the bar counts up to it.
    play("collect", obj({{"moves", 5}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 2}})})}}));
    auto bar = std::make_shared<CollectablesBar>(services);
    EXPECT_EQ(bar->txtStatus->text(), "0/2");
    EXPECT_EQ(bar->txtObjective->text(), "goal_collect");
    ASSERT_NE(bar->tooltip, nullptr);
    EXPECT_EQ(bar->tooltip->text().value(), "tooltip_taskCollect");
    model.setPlaying(false); // the fly-in does not depend on play
    board("collectableUpdate", obj({{"collectable", 22}, {"pos", at(10, 10)}}));
    // The piece still has to fly although play is off. The items goal differs: there the counter
    // moves at once when play is off.
    EXPECT_EQ(bar->txtStatus->text(), "0/2");
    advance(1.05);
    EXPECT_EQ(bar->txtStatus->text(), "1/2");
    board("collectableUpdate", obj({{"collectable", 22}, {"pos", at(10, 10)}}));
    advance(1.05);
    EXPECT_EQ(bar->txtStatus->text(), "2/2");
    EXPECT_TRUE(bar->isComplete());
    EXPECT_EQ(count("taskComplete"), 1);
}

TEST_F(BarsFixture, CollectablesBarWithNothingToCollectShowsNoIconAndNoCheck)
{
    play("collect", obj({{"moves", 5}}));
    auto bar = std::make_shared<CollectablesBar>(services);
    EXPECT_EQ(bar->txtStatus->text(), "0/0");
    EXPECT_EQ(bar->icon->numChildren(), 0);
    // Reaching 0 of 0 is not a completed goal, so an empty level must not show the check mark.
    EXPECT_FALSE(bar->isComplete());
}

TEST_F(BarsFixture, TaskItemsShowWhatIsLeftAndStopCountingAfterTheLevel)
{
    // Two makeWord tasks with different lengths are given because the length picks the tooltip: 5
    // gives the area text and 4 the cross text.
    play("tasks", obj({{"moves", 9},
                       {"tasks", arr({task("useLetter", "E", 5), task("makeWord", 5, 2), task("makeWord", 4, 1)})}}));
    auto bar = std::make_shared<TasksBar>(services);
    ASSERT_EQ(bar->items.size(), 3u);
    auto& letter = *bar->items[0];
    EXPECT_EQ(letter.txtStatus->text(), "5");
    // The fixture's texts are the key followed by its arguments, here the amount and then the
    // letter.
    EXPECT_EQ(letter.tooltip->text().value(), "tooltip_taskLetterCollect:5,E");
    EXPECT_EQ(bar->items[1]->tooltip->text().value(), "tooltip_taskSpellArea:2");
    EXPECT_EQ(bar->items[2]->tooltip->text().value(), "tooltip_taskSpellCross:1");
    EXPECT_EQ(bar->lblTasks->text(), "tasks_label");

    // Task items count down, so four letters out of five leave 5 - 4 = 1.
    for (int i = 0; i < 4; ++i)
        run({"letter E"}); // no position: each counts at once
    EXPECT_EQ(letter.txtStatus->text(), "1");
    EXPECT_FALSE(letter.isComplete());
    // The first of these letters brings the item to 0 and completes it. The second must neither
    // take it to -1 nor play the sound again.
    run({"letter E", "letter E"}); // the sixth of five
    EXPECT_EQ(letter.txtStatus->text(), "0");
    EXPECT_TRUE(letter.isComplete());
    EXPECT_EQ(count("taskComplete"), 1);

    board("useLetter", obj({{"char", "E"}, {"pos", at(50, 50)}}));
    // A wrapped bomb counts for the five-letter word task, and with a position it does so on
    // landing: 2 stays until the flight is over, then 1.
    board("bombMade", obj({{"bombType", "wrappedBomb"}, {"pos", at(50, 50)}}));
    EXPECT_EQ(bar->items[1]->txtStatus->text(), "2");
    advance(1.05);
    EXPECT_EQ(bar->items[1]->txtStatus->text(), "1");

    run({"stop"});
    // Without a position this bomb would be counted at once, so an unchanged 1 shows that the item
    // has stopped counting.
    board("bombMade", obj({{"bombType", "wrappedBomb"}}));
    // Called directly, past the dispatcher, to show that the handler itself keeps the count and
    // that this does not rest on the item no longer listening.
    bar->items[1]->onTaskUpdate(nullptr);
    EXPECT_EQ(bar->items[1]->txtStatus->text(), "1");
}

TEST_F(BarsFixture, TaskItemsAreLaidOutForTheOrientation)
{
    bool landscape = false;
    // The flag is captured by reference, so changing it later changes what the bar is told the
    // next time it asks.
    services.isLandscape = [&] { return landscape; };
    play("tasks", obj({{"moves", 9}, {"tasks", arr({task("useLetter", "E", 5), task("makeWord", 5, 2)})}}));
    auto bar = std::make_shared<TasksBar>(services);
    const auto p1 = *core::LayoutManager::askPoint("TasksBar_Portrait.task1");
    // In portrait an item stands 40 to the right of its layout point; in landscape, checked below,
    // it stands on the point itself.
    EXPECT_FLOAT_EQ(bar->items[0]->x(), p1.x + 40);
    EXPECT_FLOAT_EQ(bar->items[0]->y(), p1.y);
    ASSERT_NE(bar->support, nullptr);
    EXPECT_EQ(bar->getChildAt(0), bar->support);
    const auto s2 = *core::LayoutManager::askRectangle("TasksBar_Portrait.support2");
    EXPECT_FLOAT_EQ(bar->support->width(), s2.width);

    landscape = true;
    // Changing the flag moves nothing by itself; the resize event makes the bar lay itself out
    // again.
    game::GameEvent resize("resize");
    dispatcher.dispatchEvent(resize);
    const auto l2 = *core::LayoutManager::askPoint("TasksBar.task2");
    EXPECT_FLOAT_EQ(bar->items[1]->x(), l2.x);
    EXPECT_EQ(bar->numChildren(), 4); // one support only: label, two items and it
}

TEST_F(BarsFixture, ALongTooltipWrapsAtAFixedWidth)
{
    // Replaced before the bar is built, because the tooltip already exists when the constructor
    // returns. The 400 wide letters go past the limit, so the width must be fixed to it.
    services.getLang = [](const std::string&, const std::vector<platform::Value>&) {
        return std::string(400, 'w');
    };
    play("time", obj({{"time", 60}}));
    auto bar = std::make_shared<LevelProgressBar>(services);
    ASSERT_NE(bar->tooltip, nullptr);
    EXPECT_EQ(bar->tooltip->fixedWidth(), LevelProgressBar::TOOLTIP_MAX_WIDTH);
}

TEST_F(BarsFixture, TheTooltipFollowsTheFingerOnTheGoalAndGoesWhenItLifts)
{
    auto stage = std::make_shared<platform::Stage>(768, 1024);
    // The layout keeps a plain pointer to a stage owned by this test, so it is set back to null at
    // the end, before the stage is destroyed.
    layout.value().stage = stage.get();
    auto screen = std::make_shared<platform::Sprite>();
    stage->addChild(screen);
    // The tooltip is added to this screen and not to the bar, as the parent checks below show.
    services.currentScreen = [&] { return screen.get(); };
    play("time", obj({{"time", 60}}));
    auto bar = std::make_shared<LevelProgressBar>(services);
    bar->setX(500);
    bar->setY(30);
    screen->addChild(bar);

    // Sends a touch straight to the hit area without a search for what lies under the finger, so
    // the coordinates may leave the bar, as a drag does.
    auto touch = [&](platform::TouchPhase phase, float x, float y) {
        platform::Touch t;
        t.phase = phase;
        t.globalX = x;
        t.globalY = y;
        t.targetRef = bar->hitArea;
        platform::TouchEvent e({t});
        bar->hitArea->dispatchEvent(e);
    };
    touch(platform::TouchPhase::Began, 600, 80);
    ASSERT_EQ(bar->tooltip->parent(), screen.get());
    const float firstX = bar->tooltip->x();
    touch(platform::TouchPhase::Moved, 560, 300);
    EXPECT_EQ(bar->tooltip->parent(), screen.get());
    EXPECT_NE(bar->tooltip->y(), 0);
    EXPECT_TRUE(bar->tooltip->x() != firstX || bar->tooltip->y() != 0);
    touch(platform::TouchPhase::Ended, 560, 300);
    // Lifting the finger only takes the tooltip off the screen; the bar keeps the object for the
    // next touch.
    EXPECT_EQ(bar->tooltip->parent(), nullptr);
    EXPECT_EQ(bar->tooltip->fixedWidth(), 0); // a short text keeps its own width
    layout.value().stage = nullptr;
}
