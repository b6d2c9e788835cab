// Where a step's records land on the screen: bubbles by name, in cells, relative to an origin or
// to the stage's far edges; arrows by direction; text panels; and the blocker's pass areas.
#include "core/ui/LayoutSettings.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/model/TutorialsModel.h"
#include "game/view/components/TutorialScreen.h"
#include "game/view/effects/GnomeAnimation.h"
#include "game/view/effects/TutorialArrow.h"
#include "game/view/game/Gem.h"
#include "game/view/panels/TutorialPanel.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using platform::Value;

namespace {

Value json(const char* text) { return platform::parseJson(text); }

class TutorialGeometryTest : public ::testing::Test {
protected:
    game::TutorialsModel model;
    bool landscape = true;
    bool boardShown = true;
    // A tablet's stage, landscape.
    platform::spStage stage = std::make_shared<platform::Stage>(1024, 768);
    core::LayoutSettings::Installed layout{core::LayoutSettings::designedFor(1024, 768).on(*stage)};

    void SetUp() override
    {
        layout.value().layoutData = json(R"({
            "TutorialObjects": {"bar": {"type": "ellipse", "x": 10, "y": 20, "width": 100, "height": 50},
                                "up": {"x": 1, "y": 2, "rotation": 3}},
            "TutorialObjects_Portrait": {"bar": {"type": "ellipse", "x": 30, "y": 40, "width": 100, "height": 50}}})");
        game::TutorialServices s;
        s.isLandscape = [this] { return landscape; };
        s.boardPos = [] { return platform::Point{100, 200}; };
        s.boardScale = [] { return 1.07; };
        s.boardShown = [this] { return boardShown; };
        model.setServices(s);
    }
    static void expectBox(const Value& b, double x, double y, double w, double h)
    {
        EXPECT_NEAR(b.get("x").toNumber(), x, 1e-6) << platform::toJson(b);
        EXPECT_NEAR(b.get("y").toNumber(), y, 1e-6) << platform::toJson(b);
        EXPECT_NEAR(b.get("width").toNumber(), w, 1e-6) << platform::toJson(b);
        EXPECT_NEAR(b.get("height").toNumber(), h, 1e-6) << platform::toJson(b);
    }
};

} // namespace

TEST_F(TutorialGeometryTest, ANamedBubbleIsReadInTheOrientationOfTheMomentItShows)
{
    expectBox(model.processBubble(Value("bar")), 10, 20, 100, 50);
    landscape = false;
    expectBox(model.processBubble(Value("bar")), 30, 40, 100, 50);
    EXPECT_TRUE(model.processBubble(Value("missing")).isUndefined());
    const Value cells = model.processBubble(json("[2, 3, 1, 1]"));
    EXPECT_EQ(cells.get("type").toString(), "roundRect");
    EXPECT_TRUE(cells.get("boardBubble").toBoolean());
    expectBox(cells, 2, 3, 1, 1);
}

TEST_F(TutorialGeometryTest, BoardCellsBecomePixelsButPixelBubblesStayWhereTheyAre)
{
    const double cell = 78 * 1.07;
    expectBox(model.transformBoardBubble(json(R"({"boardBubble": true, "x": 10, "y": 10, "width": 1, "height": 1})")),
              100 + 10 * cell, 200 + 10 * cell, cell, cell);
    expectBox(model.transformBoardBubble(json(R"({"boardBubble": true, "x": 10, "y": 10, "width": 11, "height": 1})")),
              10, 10, 11, 1);
    // A small bubble in pixels is not a board bubble.
    expectBox(model.transformBoardBubble(json(R"({"x": 4, "y": 6, "width": 8, "height": 8})")), 4, 6, 8, 8);
    EXPECT_TRUE(model.transformBoardBubble(Value::null()).isUndefined());
}

TEST_F(TutorialGeometryTest, OffsetsScaleAndTheFarEdgesPlaceEachBubbleOnce)
{
    stage->setStageSize(1365, 768);
    Value rec = json(R"({"bubbles": [{"x": 10, "y": 20, "width": 30, "height": 40}], "bubblesScale": 0,
                         "bubblesOffset": {"x": 5, "y": 6}, "stickToOppositeEdge": [true, false]})");
    model.offsetBubble(rec);
    expectBox(rec.get("bubbles").get(size_t(0)), 1365 - (1024 - 10) + 5, 20 + 6, 30, 40);
    // Portrait leaves the edges alone; an origin's position and scale carry the bubbles.
    landscape = false;
    auto origin = std::make_shared<platform::Sprite>();
    origin->setPosition(50, 60);
    origin->setScaleX(2);
    origin->setScaleY(0);
    model.registerOrigin("panel", origin.get());
    Value rec2 = json(R"({"bubbles": [{"x": 10, "y": 20, "width": 30, "height": 40}], "bubbleOrigin": "panel",
                          "bubblesScale": 0.5, "stickToOppositeEdge": [true, false]})");
    model.offsetBubble(rec2);
    expectBox(rec2.get("bubbles").get(size_t(0)), 10 * 0.5 * 2 + 50, 20 * 0.5 + 60, 30, 20);
    EXPECT_TRUE(rec2.get("bubblesOffset").isObject());
}

// A bubble that follows an object (a registered origin, then descendants by name) lies over
// that object wherever the stage's shape put it; without the object on the stage it keeps its
// own rectangle and the usual rules.
TEST_F(TutorialGeometryTest, AFollowingBubbleLiesOverItsObjectAndFallsBackToItsOwnRectangle)
{
    auto stage = std::make_shared<platform::Stage>(768, 1365);
    auto screen = std::make_shared<platform::Sprite>();
    auto bar = std::make_shared<platform::Sprite>();
    auto button = std::make_shared<platform::Sprite>();
    auto decoy = std::make_shared<platform::Sprite>();
    bar->setName("bar");
    button->setName("switch");
    decoy->setName("switch");
    decoy->addChild(std::make_shared<platform::Quad>(10, 10));
    decoy->setVisible(false);
    button->addChild(std::make_shared<platform::Quad>(90, 80));
    button->setPosition(30, 20);
    bar->setPosition(200, 1200);
    bar->setScale(0.5f);
    bar->addChild(decoy);
    bar->addChild(button);
    screen->addChild(bar);
    stage->addChild(screen);
    model.registerOrigin("screen", screen.get());
    platform::Point origin{0, 0};
    game::TutorialServices s = model.services();
    s.screenOrigin = [&origin] { return origin; };
    model.setServices(s);

    const char* record = R"({"bubbles": [{"follow": "screen/bar/switch", "padding": 4, "x": 1, "y": 2, "width": 3, "height": 4},
                                         {"follow": "screen/gone", "x": 10, "y": 20, "width": 30, "height": 40},
                                         {"x": 10, "y": 20, "width": 30, "height": 40}],
                             "bubblesOffset": {"x": 5, "y": 6}})";
    struct Row {
        const char* what;
        std::function<void()> change;
        double x, y, w, h;
    };
    const double bx = 200 + 30 * 0.5, by = 1200 + 20 * 0.5;
    const Row rows[] = {
        {"on the stage", [] {}, bx - 4, by - 4, 45 + 8, 40 + 8},
        {"under a shifted screen area", [&] { origin = {0, 100}; }, bx - 4, by - 100 - 4, 45 + 8, 40 + 8},
        {"hidden", [&] { bar->setVisible(false); }, 1 + 5, 2 + 6, 3, 4},
        {"off the stage", [&] { bar->setVisible(true); screen->removeFromParent(); }, 1 + 5, 2 + 6, 3, 4},
    };
    for (const Row& r : rows) {
        r.change();
        Value rec = json(record);
        model.offsetBubble(rec);
        SCOPED_TRACE(r.what);
        expectBox(rec.get("bubbles").get(size_t(0)), r.x, r.y, r.w, r.h);
        expectBox(rec.get("bubbles").get(size_t(1)), 15, 26, 30, 40);
        expectBox(rec.get("bubbles").get(size_t(2)), 15, 26, 30, 40);
    }
}

TEST_F(TutorialGeometryTest, TheBoundingBoxLeavesOutEmptyBubbles)
{
    EXPECT_EQ(game::TutorialsModel::getBubblesBoundingBox(json(R"([{"x": 5, "y": 5, "width": 0, "height": 9}, null])")),
              platform::Rectangle());
    EXPECT_EQ(game::TutorialsModel::getBubblesBoundingBox(
                  json(R"([{"x": 5, "y": 5, "width": 10, "height": 10}, {"x": 30, "y": -5, "width": 10, "height": 5}])")),
              platform::Rectangle(5, -5, 35, 20));
}

TEST_F(TutorialGeometryTest, AnArrowStandsAtTheSideOfTheBoxItsDirectionNames)
{
    const platform::Rectangle box(100, 200, 60, 40);
    const double pi = std::numbers::pi;
    struct Row {
        const char* direction;
        double x, y, rotation;
    };
    for (const Row& r : {Row{"left", 100, 220, -pi / 2}, Row{"right", 160, 220, pi / 2}, Row{"up", 130, 200, 0},
                         Row{"top", 130, 200, 0}, Row{"down", 130, 240, pi}, Row{"bottom", 130, 240, pi}}) {
        Value a = Value::object();
        a.set("direction", r.direction);
        a.set("offsets", json(R"({"x": 1, "y": 2})"));
        a.set("color", 5);
        const Value placed = game::TutorialsModel::determineArrowByDirection(a, box);
        EXPECT_NEAR(placed.get("x").toNumber(), r.x + 1, 1e-6) << r.direction;
        EXPECT_NEAR(placed.get("y").toNumber(), r.y + 2, 1e-6) << r.direction;
        EXPECT_NEAR(placed.get("rotation").toNumber(), r.rotation, 1e-6) << r.direction;
        EXPECT_FALSE(placed.has("color"));
    }
    EXPECT_FALSE(game::TutorialsModel::determineArrowByDirection(json(R"({"direction": "sideways"})"), box).has("x"));
    const Value list = model.processArrow(json("[1, 2, 3]"));
    EXPECT_EQ(list.get("rotation").toNumber(), 3);
    EXPECT_EQ(model.processArrow(Value("up")).get("y").toNumber(), 2);
}

// A text panel given by position is placed against the board while the board shows, and against
// the screen anywhere else (the board's last position is stale on the map).
TEST_F(TutorialGeometryTest, APanelPositionFollowsTheBoardOnlyWhileTheBoardShows)
{
    const Value rec = json(R"({"x": 10, "y": 20, "width": 300})");
    Value p = model.processPanel(rec);
    EXPECT_EQ(p.get("x").toNumber(), 110);
    EXPECT_EQ(p.get("y").toNumber(), 220);
    EXPECT_FALSE(p.has("width"));
    boardShown = false;
    p = model.processPanel(rec);
    EXPECT_EQ(p.get("x").toNumber(), 10);
    EXPECT_EQ(p.get("y").toNumber(), 20);
    expectBox(model.processPanel(json("[1, 2, 3, 4]")), 1, 2, 3, 4);
    EXPECT_EQ(model.processPanel(json(R"({"offsets": {"x": 3, "y": 4}})")).get("offsets").get("x").toNumber(), 3);
}

TEST(TutorialScreenTest, TouchesPassOnlyInsideTheBubblesAndAnEllipseCountsItsOwnShape)
{
    game::TutorialScreen blocker(nullptr);
    blocker.setBubbles(json(R"([{"type": "ellipse", "x": 0, "y": 0, "width": 100, "height": 50},
                                 {"type": "roundRect", "x": 200, "y": 0, "width": 50, "height": 50}])"));
    blocker.setOffset({10, 20});
    struct Row {
        float x, y;
        bool passes;
    };
    for (const Row& r : {Row{60, 45, true}, Row{12, 22, false}, Row{10 + 50, 20 + 50, false}, Row{210, 20, true},
                         Row{259.9f, 69.9f, true}, Row{260, 20, false}, Row{9, 45, false}})
        EXPECT_EQ(blocker.checkBubbles({r.x, r.y}), r.passes) << r.x << "," << r.y;
    EXPECT_EQ(blocker.hitTest({60, 45}), nullptr);
    EXPECT_EQ(blocker.hitTest({600, 600}), &blocker);
    blocker.setBubbles(Value::null());
    EXPECT_EQ(blocker.hitTest({60, 45}), &blocker);
}

TEST(TutorialHolesTest, CellsInOneRowOrColumnBecomeOneStrip)
{
    auto cells = [](const char* list) {
        Value in = json(list);
        Value out = Value::array();
        for (size_t i = 0; i < in.length(); ++i) {
            const Value c = in.get(i);
            Value b = Value::object();
            b.set("boardBubble", true);
            b.set("x", c.get(size_t(0)));
            b.set("y", c.get(size_t(1)));
            b.set("width", c.get(size_t(2)));
            b.set("height", c.get(size_t(3)));
            out.push(b);
        }
        std::vector<std::vector<double>> holes;
        for (const Value& h : game::TutorialPanel::joinBoardCells(out))
            holes.push_back({h.get("x").toNumber(), h.get("y").toNumber(), h.get("width").toNumber(), h.get("height").toNumber()});
        return holes;
    };
    using H = std::vector<std::vector<double>>;
    EXPECT_EQ(cells("[[2,3,1,1],[3,3,1,1],[4,3,1,1]]"), (H{{2, 3, 3, 1}}));
    EXPECT_EQ(cells("[[2,3,1,1],[3,3,1,1],[3,4,1,1]]"), (H{{2, 3, 2, 1}, {3, 4, 1, 1}}));
    EXPECT_EQ(cells("[[4,3,1,1],[3,3,1,1],[2,3,1,1]]"), (H{{2, 3, 3, 1}})) << "right to left";
    EXPECT_EQ(cells("[[1,1,1,1],[1,2,1,1],[0,0,3,1]]"), (H{{0, 0, 3, 1}, {1, 1, 1, 2}})) << "a wide bubble joins nothing";
}

TEST(TutorialArrowTest, TheArrowPointsAlongThePathAndLoopsAfterAPause)
{
    platform::Juggler juggler;
    auto arrow = game::TutorialArrow::create(nullptr, {{200, 0}, {100, 0}, {100, 100}}, nullptr, &juggler);
    arrow->play();
    EXPECT_NEAR(arrow->arrow()->rotation(), std::numbers::pi, 1e-4) << "right to left points left";
    EXPECT_EQ(arrow->arrow()->alpha(), 0);
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 100)); ++i)
            juggler.advanceTime(0.01);
    };
    run(0.2);
    EXPECT_NEAR(arrow->arrow()->alpha(), 1, 1e-3);
    run(0.4);
    EXPECT_NEAR(arrow->arrow()->x(), 139, 0.5);
    EXPECT_NEAR(arrow->arrow()->y(), 139, 0.5);
    run(0.2 + 0.05);
    EXPECT_EQ(arrow->arrow()->alpha(), 0);
    EXPECT_NEAR(arrow->arrow()->x(), 239, 0.5) << "back at the start for the pause";
    run(1.0);
    EXPECT_GT(arrow->arrow()->alpha(), 0) << "the next run has begun";
    arrow->dispose();
    run(2);
}

TEST(GnomeAnimationTest, TheFairyIdlesTwoOrThreeRunsThenRestsAndStartsAgainEveryTwentyFiveSeconds)
{
    platform::Juggler juggler;
    std::vector<std::string> asked;
    auto frames = [&](const std::string& prefix) {
        asked.push_back(prefix);
        std::vector<platform::spTexture> out;
        for (int i = 0; i < 24; ++i)
            out.push_back(platform::Texture::fromPixels(4, 6, std::vector<uint32_t>(24, 0xFFFFFFFF)));
        return out;
    };
    auto gnome = std::make_shared<game::GnomeAnimation>(frames, &juggler);
    ASSERT_NE(gnome->clip(), nullptr);
    EXPECT_EQ(asked, std::vector<std::string>{"fairyIdle_"});
    EXPECT_EQ(gnome->currentAnimation(), "fairyIdle");
    EXPECT_EQ(gnome->clip()->currentFrame(), 1);
    EXPECT_TRUE(gnome->clip()->isPlaying());
    EXPECT_EQ(gnome->clip()->x() + gnome->clip()->parent()->x(), -2) << "placed by its centre";
    const int runs = gnome->runsLeft();
    EXPECT_TRUE(runs == 1 || runs == 2);
    // Each pass takes 23 frames at 20 per second; after the last the clip rests on frame 17.
    for (int pass = 0; pass <= runs; ++pass)
        gnome->clip()->advanceTime(23.0 / 20 + 1e-3);
    EXPECT_EQ(gnome->clip()->currentFrame(), 17);
    EXPECT_FALSE(gnome->clip()->isPlaying());
    juggler.advanceTime(25);
    EXPECT_EQ(gnome->clip()->currentFrame(), 1);
    EXPECT_TRUE(gnome->clip()->isPlaying());
    gnome->dispose();
    juggler.advanceTime(30);

    // Without its frames the mascot shows nothing but keeps looking for them.
    asked.clear();
    auto none = std::make_shared<game::GnomeAnimation>([&](const std::string& p) {
        asked.push_back(p);
        return std::vector<platform::spTexture>{};
    }, &juggler);
    EXPECT_EQ(none->clip(), nullptr);
    EXPECT_EQ(none->currentAnimation(), "");
    juggler.advanceTime(25);
    EXPECT_EQ(asked.size(), 2u);
    none->dispose();
}
