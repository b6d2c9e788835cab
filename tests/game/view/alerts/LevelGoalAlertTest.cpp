/*
 * Exercises the alert that shows a level's goal: the icon and text it gets for each mode, the
 * moment it closes and calls back, and the slide length it lends its pop-up manager while it is
 * up. The fixture opens it through the manager's panel factory, so it receives its level number
 * and its slide like another panel. Tests move time with advance and then run flushDisposals,
 * because the callback is expected after the alert has slid out and been disposed. The last test
 * looks at the layout of GoalHolder alone.
 */
#include "game/BarsFixture.h"
#include "core/managers/PopUpManager.h"
#include "game/view/alerts/LevelGoalAlert.h"
#include "game/view/components/GoalHolder.h"
#include "platform/display/Sprite.h"

using core::PopUpManager;
using game::LevelGoalAlert;
using levelrows::arr;
using levelrows::obj;
using platform::Value;

namespace {

struct GoalAlertTest : BarsFixture {
    std::shared_ptr<platform::Sprite> root = std::make_shared<platform::Sprite>();
    // Declared after root because it is built on root's raw pointer; members are destroyed in
    // reverse, so the manager goes first.
    PopUpManager popUps{root.get(), false};
    int closed = 0;
    // Written inside the callback itself, so it records whether disposal came before the call.
    bool disposedWhenClosed = false;

    GoalAlertTest()
    {
        // Answers with the key and its first argument, so a title proves both: moves 20 gives
        // "goals_modeGoal_moves:20". The jelly key yields an empty text, which makes that mode the
        // one without a title.
        levels.setTextLookup([](const std::string& key, const std::vector<std::string>& args) {
            return key == "goals_modeGoal_jelly" ? std::string() : key + (args.empty() ? "" : ":" + args[0]);
        });
    }
    ~GoalAlertTest() override
    {
        // An alert still open holds a callback that writes to this fixture, so the panels go while
        // its fields still exist.
        popUps.closeAllPanels();
    }

    std::shared_ptr<LevelGoalAlert> open(int level) { return open(popUps, level); }
    std::shared_ptr<LevelGoalAlert> open(PopUpManager& on, int level)
    {
        // Filled by the factory while createPanel runs; it stays null if the factory is not
        // called, which the first test asserts against.
        std::shared_ptr<LevelGoalAlert> made;
        on.createPanel(
            [&] {
                made = std::make_shared<LevelGoalAlert>(services);
                // The alert stores this callback, so capturing the shared pointer would make the
                // alert own itself and never be freed.
                auto* raw = made.get();
                made->initCallback = [this, raw] {
                    ++closed;
                    disposedWhenClosed = raw->isDisposed();
                };
                return platform::spDisplayObject(made);
            },
            PopUpManager::PANEL_SLIDE_BOTTOM, obj({{"levelNo", level}}), platform::Point{0, -20});
        return made;
    }
};

} // namespace

TEST_F(GoalAlertTest, EachModeShowsItsIconAndGoalText)
{
    struct Case {
        const char* mode;
        Value params;
        const char* layout;
        const char* title; // empty: no title at all
    };
    // The number in the title comes from the mode's own parameter: items shows 30, not its 9
    // moves. A makeWord task with target 4 is looked up under crossBomb rather than under its task
    // type.
    for (const Case& c : std::vector<Case>{
             {"score", obj({{"moves", 20}}), ".", "goals_modeGoal_moves:20"},
             {"time", obj({{"time", 90}}), ".", "goals_modeGoal_time:90"},
             {"items", obj({{"moves", 9}, {"items", 30}}), ".", "goals_modeGoal_items:30"},
             {"collect", obj({{"moves", 9}, {"collect", arr({obj({{"id", "q1"}, {"qnt", 3}})})}}), ".",
              "goals_modeGoal_collect:3"},
             // Each task of a tasks level gets its own line under the headline.
             {"tasks",
              obj({{"moves", 9},
                   {"tasks", arr({obj({{"taskType", "useLetter"}, {"target", "E"}, {"amount", 2}}),
                                  obj({{"taskType", "makeWord"}, {"target", 4}, {"amount", 1}})})}}),
              ".", "goals_modeGoal_tasks\ngoals_task_useLetter:2\ngoals_task_crossBomb:1"},
             {"jelly", obj({{"moves", 9}}), "j1", ""},
         }) {
        play(c.mode, c.params, Value(c.layout));
        // Drops what starting the level recorded, so that indices 0 and 1 below belong to the
        // alert.
        textures.clear();
        sounds.clear();
        auto alert = open(1);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(textures[1], std::string(c.mode) + "Mode") << c.mode; // after the banner's back
        EXPECT_EQ(textures[0], "goalAlertBack");
        ASSERT_NE(alert->fairy, nullptr);
        // The last child lies in front of its siblings, so the fairy covers the banner.
        EXPECT_EQ(alert->getChildAt(alert->numChildren() - 1), alert->fairy);
        if (*c.title) {
            ASSERT_NE(alert->txtTitle, nullptr) << c.mode;
            EXPECT_EQ(alert->txtTitle->text(), c.title);
        } else {
            EXPECT_EQ(alert->txtTitle, nullptr) << c.mode;
        }
        EXPECT_EQ(count("taskShow"), 1);
        alert->close();
        // Longer than the 0.6 s slide, so the next case starts without this alert.
        advance(0.7);
        model.endGame(game::GameModel::END_EXIT);
    }
}

TEST_F(GoalAlertTest, ClosesByItselfAndCallsBackOnceAfterSlidingOut)
{
    play("score", obj({{"moves", 20}}));
    auto alert = open(1);
    ASSERT_TRUE(alert->ready);
    EXPECT_DOUBLE_EQ(popUps.TRANSITION_DURATION(), 0.6);
    EXPECT_EQ(alert->openTransition->duration(), 0.6);
    advance(2.45);
    EXPECT_FALSE(alert->isClosing());
    advance(0.1); // 2.5 s
    EXPECT_TRUE(alert->isClosing());
    EXPECT_DOUBLE_EQ(popUps.TRANSITION_DURATION(), 0.3); // put back as it closes
    // About 3.05 s in: the slide out began at 2.5 s and lasts 0.6 s, so it ends near 3.1 s. Had it
    // taken the 0.3 s just put back, the callback would have come already.
    advance(0.5);
    platform::DisplayObject::flushDisposals();
    EXPECT_EQ(closed, 0); // still sliding out
    advance(0.15);
    platform::DisplayObject::flushDisposals();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(disposedWhenClosed);
    EXPECT_EQ(popUps.panelsNo(), 0);
    // Long enough for a leftover timer to show itself as a second callback.
    advance(5);
    platform::DisplayObject::flushDisposals();
    EXPECT_EQ(closed, 1);
}

TEST_F(GoalAlertTest, PanelsOpenedWhileItShowsSlideAsSlowlyAndLaterOnesAsBefore)
{
    play("score", obj({{"moves", 20}}));
    // Differs from the usual 0.3, so the last check proves that the alert restores the value it
    // found and not a fixed one.
    popUps.setTransitionDuration(0.4);
    open(1);
    auto during = popUps.createPanel<core::Panel>(PopUpManager::PANEL_SLIDE_BOTTOM);
    ASSERT_NE(during, nullptr);
    EXPECT_EQ(during->openTransition->duration(), 0.6);
    during->close();
    // Passes the 2.5 s of showing and the 0.6 s slide, after which the old duration is back.
    advance(3.5);
    platform::DisplayObject::flushDisposals();
    EXPECT_EQ(closed, 1);
    auto after = popUps.createPanel<core::Panel>(PopUpManager::PANEL_SLIDE_BOTTOM);
    EXPECT_EQ(after->openTransition->duration(), 0.4);
}

// The slower opening is the alert's own manager's: panels of another manager (another app's, or
// another layer's) keep their length, and an alert outliving its manager reaches nothing.
TEST_F(GoalAlertTest, OnlyItsOwnManagersPanelsSlideSlowly)
{
    play("score", obj({{"moves", 20}}));
    auto otherRoot = std::make_shared<platform::Sprite>();
    auto other = std::make_unique<PopUpManager>(otherRoot.get(), false);
    auto alert = open(*other, 1);
    ASSERT_TRUE(alert->ready);
    EXPECT_EQ(alert->openTransition->duration(), 0.6);
    EXPECT_DOUBLE_EQ(other->TRANSITION_DURATION(), 0.6);
    auto mine = popUps.createPanel<core::Panel>(PopUpManager::PANEL_SLIDE_BOTTOM);
    EXPECT_EQ(mine->openTransition->duration(), 0.3);
    EXPECT_DOUBLE_EQ(popUps.TRANSITION_DURATION(), 0.3);
    // The manager dies while the test still holds the alert, which must then report no manager and
    // have nothing to restore on its own release.
    other.reset();
    EXPECT_EQ(alert->popUpManager(), nullptr);
    alert.reset();
    otherRoot.reset();
    platform::DisplayObject::flushDisposals();
    EXPECT_DOUBLE_EQ(popUps.TRANSITION_DURATION(), 0.3);
}

TEST_F(GoalAlertTest, TakenAwayBeforeItClosesItPutsTheDurationBackAndNeverCallsBack)
{
    play("score", obj({{"moves", 20}}));
    auto alert = open(1);
    advance(1);
    popUps.removePanel(alert.get()); // the screen hid in the middle of the sequence
    EXPECT_DOUBLE_EQ(popUps.TRANSITION_DURATION(), 0.3);
    // Runs past the 2.5 s mark at which the alert would have closed itself; a sequence still alive
    // after the removal would call back here.
    advance(4);
    platform::DisplayObject::flushDisposals();
    EXPECT_EQ(closed, 0);
}

TEST_F(BarsFixture, GoalHolderStretchesItsBackBetweenTwoMirroredEnds)
{
    game::GoalHolder holder(services);
    const auto back = *core::LayoutManager::askRectangle("GoalHolder.support");
    EXPECT_FLOAT_EQ(holder.support->width(), back.width);
    EXPECT_FLOAT_EQ(holder.support->height(), back.height);
    // Both ends use one picture: the left is the right turned over by a negative scale, and the
    // texture is asked for a single time.
    EXPECT_FLOAT_EQ(holder.leftSide->scaleX(), -1);
    EXPECT_FLOAT_EQ(holder.rightSide->scaleX(), 1);
    EXPECT_EQ(std::count(textures.begin(), textures.end(), "panels/goalHolderSide"), 1);
}
