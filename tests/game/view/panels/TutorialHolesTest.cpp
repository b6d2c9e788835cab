// Every tutorial step of the packaged game data, at every stage shape: each hole lies over the
// object the step names (a bar, an in-game booster, a booster or Play of the level-start panel,
// board cells, a level of the map), and a tap at a hole's centre or near its edges reaches that
// object through the overlay.
#include "game/GameScreenFixture.h"

#include "game/events/GameEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/TutorialEvent.h"
#include "game/model/LivesModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/bars/HelpersBar.h"
#include "game/view/bars/MovesLeftBar.h"
#include "game/view/bars/StarsBar.h"
#include "game/view/bars/TimeLeftBar.h"
#include "game/view/components/BoostersSelector.h"
#include "game/view/components/TutorialScreen.h"
#include "game/view/map/Map.h"
#include "game/view/map/MapLevel.h"
#include "game/view/panels/LevelStartPanel.h"
#include "game/view/panels/TutorialPanel.h"
#include "game/view/screens/MapScreen.h"
#include "platform/app/NativeStage.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using platform::Point;
using platform::Rectangle;
using platform::Value;

namespace {

// A window of the desktop simulator and the stage it gives (768 on the short side).
struct Shape {
    // Also the suffix of the generated test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char* name;
    int windowW, windowH;
};

// What one hole of a step lies over.
struct Target {
    // Decides how object() finds the thing and how bounds() measures it.
    enum Kind { Bar, Helper, Booster, Play, Cells, MapLevel } kind;
    // The bar's name for Bar and the booster's id for Helper and Booster. The other kinds use it
    // in failure messages only.
    std::string name;
    // Cells: column, row, width, height; MapLevel: the level in `level`.
    int column = 0, row = 0, width = 1, height = 1;
    int level = 0;
};

// Found by the test framework through the argument's namespace. Without it a failing parameter
// would be printed as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

Target bar(const char* n) { return {Target::Bar, n}; }
Target helper(const char* id) { return {Target::Helper, id}; }
Target booster(const char* id) { return {Target::Booster, id}; }
Target play() { return {Target::Play, "play"}; }
// Column first, then row. cells(0, 2, 7, 1) is one target covering seven cells of row 2, while
// three separate calls are three targets, each needing its own pass area in a forced step.
Target cells(int c, int r, int w = 1, int h = 1) { return {Target::Cells, "cells", c, r, w, h}; }
Target mapLevel(int n)
{
    Target t{Target::MapLevel, "level"};
    t.level = n;
    return t;
}

// Each step of the game data and what its holes lie over, in order; no entry: no hole.
const std::map<std::string, std::vector<Target>>& expected()
{
    // Built once on first use and shared by all the shapes. A step of the game data that is not
    // listed here fails the test, and an empty list demands that the step cuts no hole at all.
    static const std::map<std::string, std::vector<Target>> table = {
        {"level1_1_spellHoriz", {cells(2, 3), cells(3, 3), cells(4, 3)}},
        {"level1_2_stars", {bar("starsBar")}},
        {"level1_3_goal", {bar("goalBar")}},
        {"level1_4_firstStar", {bar("starsBar")}},
        {"level2_0_map", {mapLevel(2)}},
        {"level2_1_moves", {bar("movesBar")}},
        {"level2_2_longWords", {}},
        {"level3_1_bombs", {cells(1, 1), cells(5, 1), cells(3, 3), cells(1, 5), cells(5, 5)}},
        {"level3_2_makeBombs", {}},
        {"level4_1_time", {bar("timeBar")}},
        {"level5_1_ink", {cells(0, 2, 7, 1), cells(0, 4, 7, 1)}},
        {"level6_1_quills", {cells(1, 0), cells(5, 0)}},
        {"level7_1_tasks", {bar("goalBar")}},
        {"level8_1_moves", {booster("moves")}},
        {"level8_2_play", {play()}},
        {"level8_3_added", {}},
        {"level8_4_words", {bar("goalBar")}},
        {"level9_1_ribbons", {cells(1, 1, 5, 1), cells(1, 5, 5, 1)}},
        {"level10_1_ice", {cells(2, 3, 4, 1), cells(2, 4, 4, 1)}},
        {"level11_0_zone", {mapLevel(11)}},
        {"level11_1_addVowel", {booster("addVowel")}},
        {"level11_2_play", {play()}},
        {"level11_3_added", {}},
        {"level11_4_amulets", {cells(1, 6), cells(3, 6), cells(5, 6)}},
        {"level12_1_poison", {cells(0, 0), cells(0, 1), cells(1, 1)}},
        {"level13_1_vial", {cells(3, 2)}},
        {"level14_1_switch", {helper("switch")}},
        {"level14_2_use", {cells(5, 0), cells(5, 1)}},
        {"level14_3_double", {cells(2, 2), cells(4, 4)}},
        {"level15_1_bat", {cells(1, 3)}},
        {"level15_2_flying", {cells(3, 0)}},
        {"level16_1_boss", {cells(3, 0)}},
        {"level17_0_map", {mapLevel(17)}},
        {"level18_1_wildcardTile", {booster("wildcardTile")}},
        {"level18_2_play", {play()}},
        {"level18_3_added", {}},
        {"level24_1_removeLocker", {helper("removeLocker")}},
        {"level24_2_explanation", {}},
        {"level27_1_bonusTile", {booster("bonusTile")}},
        {"level27_2_play", {play()}},
        {"level27_3_added", {}},
        {"level30_1_detonator", {helper("detonator")}},
        {"level32_1_time", {booster("time")}},
        {"level32_2_play", {play()}},
        {"level32_3_added", {}},
        {"level38_1_smash", {helper("smash")}},
        // Level 38's whole board, 9 columns by 7 rows.
        {"level38_2_use", {cells(0, 0, 9, 7)}},
        {"level38_3_explanation", {}},
        {"level44_1_shuffle", {helper("shuffle")}},
        {"level44_2_explanation", {}},
    };
    return table;
}

// Where a step shows: its level and the screen of its first step's trigger.
struct Place {
    enum Where { Game, StartPanel, Map } where;
    int level;
    // Lets the test stay where it is while consecutive steps share a place. Entering a place again
    // would reload the player and the screen for nothing.
    bool operator!=(const Place& o) const { return where != o.where || level != o.level; }
};

std::string describe(const Rectangle& r)
{
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.width << " x " << r.height << ")";
    return s.str();
}

// The types from the object hit up through its parents, for failure messages, so a tap that went
// astray shows what caught it. Nothing hit gives an empty string.
std::string chain(const platform::DisplayObject* hit)
{
    std::string out;
    for (const platform::DisplayObject* o = hit; o; o = o->parent())
        out += std::string(typeid(*o).name()) + "<";
    return out;
}

Point centre(const Rectangle& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

class TutorialHolesTest : public GameScreenFixture, public ::testing::WithParamInterface<Shape> {
protected:
    game::TutorialsModel& tutorials() { return *game::Context::tutorialsModel(); }

    // A player who has finished `completed` levels with every area up to theirs open.
    void player(int completed)
    {
        // Two stars for each finished level, and one area more for each full ten. player(50) opens
        // areas 1 to 6. player(10) opens areas 1 and 2, so level 11 is within reach. player(0)
        // leaves area 1 and a new player.
        Value stars = Value::array();
        for (int i = 0; i < completed; ++i)
            stars.push(2);
        Value areas = Value::array();
        for (int a = 1; a <= 1 + completed / 10; ++a)
            areas.push(a);
        Value record = Value::object();
        record.set("levelStars", stars);
        record.set("areas", areas);
        record.set("coins", 5000);
        game::Context::userModel()->loadUserData(record);
        game::Context::userModel()->setIsNew(completed == 0);
        Value l = Value::object();
        l.set("lives", 5);
        l.set("lifeSlots", 5);
        game::Context::livesModel()->loadLives(l);
    }

    void change(const char* screenName)
    {
        Value data = Value::object();
        data.set("screenName", screenName);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        app->dispatchEvent(e);
    }

    // Null until the map screen and its map exist, so a wait can ask for it from the first frame
    // on.
    game::Map* map() { return app->mapScreen() ? app->mapScreen()->map().get() : nullptr; }

    // Runs frames of a thirtieth of a second until the condition holds, 600 of them being 20
    // seconds of game time. It asks before each frame and once more at the end, so a condition met
    // already costs no frame and one met on the last frame still counts. The condition is called
    // repeatedly and should change nothing.
    bool until(const std::function<bool()>& ready, int frames = 600)
    {
        for (int i = 0; i < frames && !ready(); ++i)
            step(1.0 / 30);
        return ready();
    }

    // Clears away what the previous place left before it sets up the next: tutorial, running
    // level, then panels. The assertions leave only this method when they fail, so the caller has
    // to check for a fatal failure.
    void enter(const Place& p)
    {
        tutorials().breakTutorial();
        // A level left as the exit alert leaves it: back on the map, its result panel closed.
        if (model().started()) {
            // The result panel comes up some time after the level ends. The wait below lasts until
            // a panel is there, so that the loop after it finds that panel to remove.
            model().endGame(game::GameModel::END_EXIT);
            ASSERT_TRUE(until([&] { return map() && map()->visible() && !popUps().panels().empty(); }));
        }
        // Walks a copy, because removing a panel may change the list being walked.
        for (const auto& panel : std::vector(popUps().panels()))
            popUps().removePanel(panel.get());
        if (p.where == Place::Game) {
            player(50);
            // Into a level from the map, as a player goes.
            if (game::Context::screensManager()->currentScreenName().value_or("") == game::GameApp::GAME_SCREEN)
                change(game::GameApp::MAP_SCREEN);
            // Counted by a listener added before the level is asked for, so that an early start is
            // not missed.
            int started = 0;
            app->on<game::GameEvent>(game::GameEvent::GAME_STARTED, this, [&](game::GameEvent&) { ++started; });
            playLevel(p.level);
            const bool ready = until([&] { return started > 0 && board(); });
            // Removed before the assertion, which returns on failure. The listener refers to a
            // local counter that would be gone by then.
            app->removeEventListener(game::GameEvent::GAME_STARTED, this);
            ASSERT_TRUE(ready) << "level " << p.level;
            step(1);
            return;
        }
        // The map centred on the player's next level; over it the start panel when asked.
        player(p.where == Place::Map ? p.level - 1 : 50);
        // A map already shown is left and shown again, refreshed for the player's progress.
        if (app->mapScreen() && app->mapScreen()->parent())
            change(game::GameApp::GAME_SCREEN);
        change(game::GameApp::MAP_SCREEN);
        ASSERT_TRUE(until([&] { return map() && map()->visible(); })) << "map for level " << p.level;
        step(1);
        if (p.where == Place::StartPanel) {
            Value d = Value::object();
            d.set("initObj", p.level);
            game::OpenPanelEvent e(game::OpenPanelEvent::LEVEL_START_PANEL, d);
            app->dispatchEvent(e);
            // An open panel is not enough, since its buttons are looked up and measured next. Its
            // own ready flag has to be set too.
            ASSERT_TRUE(until([&] { return startPanel() && startPanel()->ready; }));
            step(1);
        }
    }

    game::LevelStartPanel* startPanel() { return popUps().getPanel<game::LevelStartPanel>().get(); }

    // The object a target names, or none.
    platform::DisplayObject* object(const Target& t)
    {
        switch (t.kind) {
        case Target::Bar:
            if (t.name == "starsBar")
                return screen().starsBar().get();
            if (t.name == "movesBar")
                return screen().movesLeftBar().get();
            if (t.name == "timeBar")
                return screen().timeLeftBar().get();
            // Reached by "goalBar" and by any name not matched above.
            return screen().goalBar().get();
        case Target::Helper:
            return screen().helpersBar()->button(t.name).get();
        case Target::Booster:
            // With no start panel open the loop runs over an empty list and the target is reported
            // as missing.
            for (const auto& b : startPanel() ? startPanel()->selector()->buttons() : std::vector<core::spButton>{})
                if (b->data.toString() == t.name)
                    return b.get();
            return nullptr;
        case Target::Play:
            return startPanel() ? startPanel()->playButton().get() : nullptr;
        case Target::Cells:
            // The same object for all cells. Which of them is meant comes in later, in bounds().
            return board();
        case Target::MapLevel:
            // Indexed by the level's own number. A number past the end throws.
            return map() ? map()->mapLevels().at(static_cast<size_t>(t.level))->level().get() : nullptr;
        }
        return nullptr;
    }

    // Where the target is on the stage.
    Rectangle bounds(const Target& t, platform::DisplayObject& o)
    {
        if (t.kind != Target::Cells)
            return o.getBounds(stage.get());
        // Cells are 78 units wide and high in the board's own space. Two opposite corners are
        // converted, so the board's place and scale are included. For cells(0, 2, 7, 1) they are
        // (0, 156) and (546, 234) before the conversion.
        const Point a = o.localToGlobal({t.column * 78.0f, t.row * 78.0f});
        const Point b = o.localToGlobal({(t.column + t.width) * 78.0f, (t.row + t.height) * 78.0f});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
};

// Bubbles are measured from the overlay's content, so its position is added to compare them with
// bounds on the stage.
Rectangle rectOf(const game::TutorialBubble& b, Point at)
{
    return {static_cast<float>(b.x + at.x), static_cast<float>(b.y + at.y), static_cast<float>(b.width),
            static_cast<float>(b.height)};
}

// Follows a step that waits for another one to close back to the first step of its chain, whose
// trigger tells the screen and the level. The chain has to end in some other kind of trigger, and
// a named step missing from byId throws.
Place placeOf(const game::TutorialVO& step, const std::map<std::string, const game::TutorialVO*>& byId)
{
    const game::TutorialVO* s = &step;
    while (s->trigger.value_or("") == game::TutorialsModel::TUTORIAL_TRIGGER_TUTORIAL_CLOSED)
        s = byId.at(s->triggerValue.toString());
    const std::string trigger = s->trigger.value_or("");
    const int level = std::atoi(s->triggerValue.toString().c_str());
    if (trigger == game::TutorialsModel::TUTORIAL_TRIGGER_LEVEL_START_PANEL)
        return {Place::StartPanel, level};
    if (trigger == game::TutorialsModel::TUTORIAL_TRIGGER_RETURN_TO_MAP)
        return {Place::Map, level};
    // Every other trigger is taken to belong to a running level.
    return {Place::Game, level};
}

} // namespace

TEST_P(TutorialHolesTest, EveryHoleLiesOverWhatItsStepNamesAndPassesItsTaps)
{
    const Shape shape = GetParam();
    int w = 0, h = 0;
    // Turns the window's size into the stage's. All positions below are in the units of that
    // stage.
    platform::NativeStage::designSize(shape.windowW, shape.windowH, w, h);
    open(w, h);
    const auto& steps = tutorials().tutorials();
    ASSERT_FALSE(steps.empty());
    // Filled completely before the main loop, because placeOf may look up any step of a chain.
    std::map<std::string, const game::TutorialVO*> byId;
    for (const auto& s : steps)
        byId[s->id.value_or("")] = s.get();

    // Empty at first, so the first step always enters its place.
    std::optional<Place> here;
    for (const auto& s : steps) {
        const std::string id = s->id.value_or("");
        SCOPED_TRACE(std::string(shape.name) + " " + id);
        auto known = expected().find(id);
        ASSERT_NE(known, expected().end()) << "a step the table does not know";
        const Place place = placeOf(*s, byId);
        if (!here || *here != place) {
            ASSERT_NO_FATAL_FAILURE(enter(place));
            here = place;
        }
        // The step shown on its own trigger, as its chain would show it.
        tutorials().breakTutorial();
        // A step may have shown by itself while the place was entered. Unmarked, it can be shown
        // again.
        s->viewed = false;
        Value data = Value::object();
        data.set("trigger", s->trigger.value_or(""));
        data.set("triggerValue", s->triggerValue);
        game::TutorialEvent trigger(game::TutorialEvent::TRIGGER_TUTORIAL, data);
        app->dispatchEvent(trigger);
        ASSERT_TRUE(tutorials().isTutorialDisplayed(id));
        step(0.5);
        auto* overlay = dynamic_cast<game::TutorialPanel*>(tutorials().tutorialPanel());
        ASSERT_NE(overlay, nullptr);
        const Point at{overlay->content()->x(), overlay->content()->y()};
        // The areas that let touches through, kept apart from holes(), which are the openings cut
        // in the picture.
        const std::vector<game::TutorialBubble>& pass = overlay->disabler()->bubbles();
        const bool forced = s->type.value_or("") != game::TutorialsModel::SIMPLE_CLICK_TUTORIAL;
        const std::vector<Target>& targets = known->second;
        // The text and the skip button are whole on the stage, and the button covers no hole.
        const Rectangle screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
        const Rectangle text = overlay->textPanel()->getBounds(stage.get());
        // A rectangle cut down to the stage equals itself just when no part of it sticks out.
        EXPECT_EQ(text.intersection(screen), text) << id << " " << shape.name << ": the text at " << describe(text) << " leaves the stage";
        if (const auto& skip = overlay->skipButton()) {
            const Rectangle r = skip->getBounds(stage.get());
            EXPECT_EQ(r.intersection(screen), r) << "the skip button at " << describe(r) << " leaves the stage";
            for (const game::TutorialBubble& b : pass)
                EXPECT_TRUE(r.intersection(rectOf(b, at)).isEmpty()) << "the skip button covers a hole";
        }
        if (targets.empty()) {
            EXPECT_TRUE(overlay->holes().empty());
            continue;
        }
        // A step closed by any tap passes touches nowhere.
        ASSERT_EQ(forced ? pass.size() : targets.size(), targets.size());
        // Pass areas are matched to targets by their order, while the hole is searched for by
        // position.
        for (size_t i = 0; i < targets.size(); ++i) {
            const Target& t = targets[i];
            platform::DisplayObject* o = object(t);
            ASSERT_NE(o, nullptr) << t.name;
            ASSERT_NE(o->stage(), nullptr) << t.name << " is not on the stage";
            const Rectangle want = bounds(t, *o);
            // The hole cut over it, and its pass area.
            const Rectangle* hole = nullptr;
            // Declared outside the loops and filled before the search, since hole points into it
            // and adding an element could move the others.
            std::vector<Rectangle> holes;
            for (const game::TutorialBubble& b : overlay->holes())
                holes.push_back(rectOf(b, at));
            for (const Rectangle& r : holes)
                if (r.contains(centre(want)))
                    hole = &r;
            ASSERT_NE(hole, nullptr) << t.name << " at " << describe(want) << " has no hole over its centre";
            // Stays empty when the step has no pass areas. That happens just for steps that are
            // not forced, and those leave before the taps.
            const Rectangle area = i < pass.size() ? rectOf(pass[i], at) : Rectangle{};
            const float tol = 3;
            // A hole may be larger than its target here. Two cells above one another, such as (0,
            // 0) and (0, 1) at level 12, can share one strip, so the hole has to cover the cells
            // but need not match their size.
            if (t.kind == Target::Cells) {
                // Cells are cut exactly, joined into strips along a row or a column.
                EXPECT_LE(hole->x, want.x + tol) << describe(*hole) << " over " << describe(want);
                EXPECT_LE(hole->y, want.y + tol) << describe(*hole) << " over " << describe(want);
                EXPECT_GE(hole->right(), want.right() - tol) << describe(*hole) << " over " << describe(want);
                EXPECT_GE(hole->bottom(), want.bottom() - tol) << describe(*hole) << " over " << describe(want);
            } else {
                EXPECT_NEAR(centre(*hole).x, centre(want).x, tol) << describe(*hole) << " over " << describe(want);
                EXPECT_NEAR(centre(*hole).y, centre(want).y, tol) << describe(*hole) << " over " << describe(want);
                // Other objects allow a margin around them: for a width of 100, a hole from 75 to
                // 125 wide passes.
                EXPECT_NEAR(hole->width, want.width, want.width * 0.25f) << describe(*hole) << " over " << describe(want);
                EXPECT_NEAR(hole->height, want.height, want.height * 0.25f) << describe(*hole) << " over " << describe(want);
            }
            if (!forced)
                continue;
            // Taps at the centre and near the edges of the pass area go through to the object.
            const Point c = centre(area);
            // Four fifths of the way from the centre to each edge. In an area 78 wide the outer
            // taps land 31.2 from the centre, 7.8 inside the edge.
            const float dx = area.width * 0.4f, dy = area.height * 0.4f;
            for (const Point p : {c, Point{c.x - dx, c.y}, Point{c.x + dx, c.y}, Point{c.x, c.y - dy}, Point{c.x, c.y + dy}}) {
                // Two separate gates: the tutorial has to permit the point, and the display list
                // has to lead it to the object.
                EXPECT_TRUE(tutorials().allowsTouch(p)) << t.name << " " << p.x << "," << p.y;
                platform::DisplayObject* hit = stage->hitTest(p);
                EXPECT_TRUE(hitReaches(hit, o)) << t.name << ": a tap at " << p.x << "," << p.y << " of "
                                            << describe(want) << " lands on " << chain(hit);
                if (t.kind == Target::Cells && hitReaches(hit, o)) {
                    // Hitting the board does not tell which cell was hit, so the point is
                    // converted back to the board's space. The far edge is excluded because it
                    // belongs to the next cell.
                    const Point local = o->globalToLocal(p);
                    EXPECT_GE(local.x, t.column * 78.0f);
                    EXPECT_LT(local.x, (t.column + t.width) * 78.0f);
                    EXPECT_GE(local.y, t.row * 78.0f);
                    EXPECT_LT(local.y, (t.row + t.height) * 78.0f);
                }
            }
        }
    }
    tutorials().breakTutorial();
}

INSTANTIATE_TEST_SUITE_P(StageShapes, TutorialHolesTest,
                         ::testing::Values(Shape{"phone540x960", 540, 960}, Shape{"tablet768x1024", 768, 1024},
                                           Shape{"phone720x1560", 720, 1560}, Shape{"square800x800", 800, 800},
                                           Shape{"landscape1024x768", 1024, 768}, Shape{"landscape960x540", 960, 540}),
                         [](const auto& info) { return std::string(info.param.name); });
