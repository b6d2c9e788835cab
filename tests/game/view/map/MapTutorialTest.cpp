// The map's tutorial steps with the packaged game data: each panel that leaves the player on the
// map raises "returnToMap", the step of that level opens its hole over the level's button wherever
// the map is scrolled, and the tap on the button through the hole opens the level and ends the step.
#include "game/MapFixture.h"

#include "game/events/OpenPanelEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/TutorialsModel.h"
#include "game/view/components/TutorialScreen.h"
#include "game/view/map/Map.h"
#include "game/view/panels/BeatBossPanel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/TutorialPanel.h"
#include "game/view/panels/UnlockZonePanel.h"

#include <functional>

using platform::Value;

namespace {

class MapTutorialTest : public MapFixture {
public:
    void wait(double seconds) { step(seconds); }
    void request(const char* type, const Value& init)
    {
        Value data = Value::object();
        data.set("initObj", init);
        game::OpenPanelEvent e(type, data);
        app->dispatchEvent(e);
        step(0.5);
    }
    // The centre of a level's button on the stage.
    platform::Point buttonCentre(int n)
    {
        const auto b = level(n).level()->getBounds(stage.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
protected:
    std::vector<Value> returns;

    static std::string shown()
    {
        const auto& t = game::Context::tutorialsModel()->currentTutorial();
        return t ? t->id.value_or("") : "";
    }
    // Whether a stage point lies in one of the step's holes.
    static bool inHole(platform::Point p)
    {
        auto* panel = dynamic_cast<game::TutorialPanel*>(game::Context::tutorialsModel()->tutorialPanel());
        if (!panel)
            return false;
        const platform::Point at = panel->content()->globalToLocal(p);
        for (const auto& h : panel->holes())
            if (at.x >= h.x && at.x <= h.x + h.width && at.y >= h.y && at.y <= h.y + h.height)
                return true;
        return false;
    }
    static bool passes(platform::Point p)
    {
        auto* panel = dynamic_cast<game::TutorialPanel*>(game::Context::tutorialsModel()->tutorialPanel());
        return panel && panel->disabler() && panel->disabler()->checkBubbles(p);
    }
};

struct MapStep {
    const char* name;
    int width, height;
    int completed;
    std::vector<int> areas;
    // What the player closes to come back to the map.
    std::function<void(MapTutorialTest&)> closeOntoTheMap;
    const char* step;
    int levelShown;
    // A forced step lets the tap through to the button; a simple one only closes.
    bool forced;
};

class MapTutorialSteps : public MapTutorialTest, public ::testing::WithParamInterface<MapStep> {};

TEST_P(MapTutorialSteps, OpenItsHoleOverTheLevelsButtonAndTheTapThroughItOpensTheLevel)
{
    const MapStep& c = GetParam();
    open(c.width, c.height);
    player(c.completed, c.areas);
    showMap();
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(game::Context::tutorialsModel()->origin("map"), map());
    c.closeOntoTheMap(*this);
    step(0.5);
    ASSERT_EQ(shown(), c.step);
    const platform::Point on = buttonCentre(c.levelShown);
    ASSERT_GT(on.x, 0);
    ASSERT_LT(on.x, c.width);
    EXPECT_TRUE(inHole(on));
    EXPECT_EQ(passes(on), c.forced);
    // The hole is the button's, not a neighbour's.
    EXPECT_FALSE(inHole(buttonCentre(c.levelShown - 1)));
    EXPECT_FALSE(inHole({on.x + 120, on.y}));
    EXPECT_FALSE(passes({on.x + 120, on.y}));
    // Tapped through the hole: the level's start panel is asked for and the step ends.
    requests.clear();
    stage->touchProcessor().down(1, on.x, on.y);
    stage->touchProcessor().up(1, on.x, on.y);
    std::erase(requests, "mapLoaded");
    const std::vector<std::string> expected =
        c.forced ? std::vector<std::string>{"levelStarPanel", "closeTutorial"} : std::vector<std::string>{"closeTutorial"};
    EXPECT_EQ(requests, expected);
    EXPECT_EQ(shown(), "");
    step(1);
    auto start = popUps().getPanel<game::LevelStartPanel>();
    ASSERT_EQ(start != nullptr, c.forced);
    if (start) {
        EXPECT_EQ(start->levelNo(), c.levelShown);
    }
}

void turnDownStartPanel(MapTutorialTest& t, int level)
{
    game::OpenPanelEvent e(game::OpenPanelEvent::LEVEL_START_PANEL, Value::object());
    e.initObj = Value(level);
    game::Context::dispatcher()->dispatchEvent(e);
    t.wait(1);
    auto panel = game::Context::popUpManager()->getPanel<game::LevelStartPanel>();
    ASSERT_NE(panel, nullptr);
    panel->closeButtonView()->action({});
}

void closeZonePanel(MapTutorialTest&)
{
    auto panel = game::Context::popUpManager()->getPanel<game::UnlockZonePanel>();
    ASSERT_NE(panel, nullptr);
    panel->closeButton()->action({});
}

const MapStep kSteps[] = {
    // After level 1 the player turns down level 2's start panel: the map points at level 2.
    {"LevelTwoPortrait", 768, 1024, 1, {1}, [](MapTutorialTest& t) { turnDownStartPanel(t, 2); }, "level2_0_map", 2, true},
    {"LevelTwoLandscape", 1024, 768, 1, {1}, [](MapTutorialTest& t) { turnDownStartPanel(t, 2); }, "level2_0_map", 2, true},
    // The second zone just opened (the map scrolled along to it): its first level.
    {"NewZonePortrait", 768, 1024, 10, {1, 2},
     [](MapTutorialTest& t) {
         Value init = Value::object();
         init.set("zoneId", 2);
         t.request(game::OpenPanelEvent::UNLOCK_ZONE_PANEL, init);
         closeZonePanel(t);
     },
     "level11_0_zone", 11, true},
    {"BossBeatenLandscape", 1024, 768, 16, {1, 2},
     [](MapTutorialTest& t) {
         Value init = Value::object();
         init.set("level", 16);
         t.request(game::OpenPanelEvent::DEFEAT_BOSS_PANEL, init);
         auto panel = game::Context::popUpManager()->getPanel<game::BeatBossPanel>();
         ASSERT_NE(panel, nullptr);
         panel->closeButton()->action({});
     },
     "level17_0_map", 17, false},
};

INSTANTIATE_TEST_SUITE_P(Map, MapTutorialSteps, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTutorialTest, TheHoleFollowsTheMapWhereverItIsScrolledWhenTheStepShows)
{
    open(1024, 768);
    player(10, {1, 2});
    showMap();
    // Scrolled back to the start of the map by hand, then the zone panel closes.
    screen().sheet()->scroll({-4000, 0});
    step(0.2);
    Value init = Value::object();
    init.set("zoneId", 2);
    request(game::OpenPanelEvent::UNLOCK_ZONE_PANEL, init);
    closeZonePanel(*this);
    step(0.5);
    ASSERT_EQ(shown(), "level11_0_zone");
    EXPECT_TRUE(inHole(buttonCentre(11)));
    EXPECT_TRUE(passes(buttonCentre(11)));
}

TEST_F(MapTutorialTest, OnlyTurningDownTheStartPanelLeavesThePlayerOnTheMapWithTheTrigger)
{
    open(768, 1024);
    player(1);
    showMap();
    app->on<game::TutorialEvent>(game::TutorialEvent::TRIGGER_TUTORIAL, this, [this](game::TutorialEvent& e) {
        if (e.trigger.value_or("") == "returnToMap")
            returns.push_back(e.triggerValue);
    });
    // Turned down twice over: one trigger, with the player's next level.
    game::OpenPanelEvent e(game::OpenPanelEvent::LEVEL_START_PANEL, Value::object());
    e.initObj = Value(1);
    app->dispatchEvent(e);
    step(1);
    auto panel = popUps().getPanel<game::LevelStartPanel>();
    ASSERT_NE(panel, nullptr);
    panel->closeButtonView()->action({});
    panel->closeButtonView()->action({});
    EXPECT_EQ(returns, (std::vector<Value>{Value(2)}));
    step(1);
    // Play leads into the level: no trigger.
    e.initObj = Value(2);
    app->dispatchEvent(e);
    step(1);
    panel = popUps().getPanel<game::LevelStartPanel>();
    ASSERT_NE(panel, nullptr);
    panel->playButton()->action({});
    step(2);
    EXPECT_EQ(returns.size(), 1u);
}

} // namespace
