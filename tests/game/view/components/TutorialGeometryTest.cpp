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

// Reads one record and reports the reader's reason on failure. A bad record yields a default
// bubble, so the test carries on to its other checks instead of opening an empty optional.
game::TutorialBubble bubble(const char* record)
{
    std::string why;
    auto b = game::TutorialBubble::read(json(record), &why);
    EXPECT_TRUE(b) << why;
    return b.value_or(game::TutorialBubble{});
}

// A step of a row with an id and a trigger added; its bubbles as written (none named).
game::TutorialStep stepOf(const char* fields)
{
    // The id and trigger are set after parsing, so a caller's text holds just the fields its test
    // is about.
    Value row = json(fields);
    row.set("id", "level1_1_test");
    row.set("trigger", Value::array({"gameStarted", 1}));
    std::string why;
    auto s = game::TutorialStep::read(row, nullptr, why);
    EXPECT_TRUE(s) << why;
    return s.value_or(game::TutorialStep{});
}

// Copies the step's bubbles into plain records, because offsetBubble changes the list it is given
// and the step must keep its own. A bubble given by name would make std::get throw, so callers
// pass steps with written-out rectangles.
std::vector<game::TutorialBubble> bubblesOf(const game::TutorialStep& step)
{
    std::vector<game::TutorialBubble> out;
    for (const auto& b : step.bubbles)
        out.push_back(std::get<game::TutorialBubble>(b));
    return out;
}

// Holds a model whose services answer from this object. The lambdas read landscape and boardShown
// at the moment of the call, so a test turns the device or hides the board by setting a flag,
// without building the model again.
class TutorialGeometryTest : public ::testing::Test {
protected:
    game::TutorialsModel model;
    bool landscape = true;
    bool boardShown = true;
    // A tablet's stage, landscape.
    platform::spStage stage = std::make_shared<platform::Stage>(1024, 768);
    // Must stay below the stage, because members are initialised in order of declaration and this
    // one dereferences it. The 1024 by 768 design size is what the far-edge sums are measured
    // from.
    core::LayoutSettings::Installed layout{core::LayoutSettings::designedFor(1024, 768).on(*stage)};

    void SetUp() override
    {
        // The name "bar" is in both sets at different places, so the position that comes back
        // tells which orientation was read. "up" is in the landscape set alone.
        layout.value().layoutData = json(R"({
            "TutorialObjects": {"bar": {"type": "ellipse", "x": 10, "y": 20, "width": 100, "height": 50},
                                "up": {"x": 1, "y": 2, "rotation": 3}},
            "TutorialObjects_Portrait": {"bar": {"type": "ellipse", "x": 30, "y": 40, "width": 100, "height": 50}}})");
        // The board stands at (100, 200) with scale 1.07. The two differ from 0 and 1, so a sum
        // that forgets either gives a wrong number.
        game::TutorialServices s;
        s.isLandscape = [this] { return landscape; };
        s.boardPos = [] { return platform::Point{100, 200}; };
        s.boardScale = [] { return 1.07; };
        s.boardShown = [this] { return boardShown; };
        model.setServices(s);
    }
    static void expectBox(const game::TutorialBubble& b, double x, double y, double w, double h)
    {
        EXPECT_NEAR(b.x, x, 1e-6);
        EXPECT_NEAR(b.y, y, 1e-6);
        EXPECT_NEAR(b.width, w, 1e-6);
        EXPECT_NEAR(b.height, h, 1e-6);
    }
    // Wraps the name as a step's bubble source does, so the lookup takes the same route as a step
    // that names its bubble. An unknown name gives an empty result.
    std::optional<game::TutorialBubble> named(const char* name) const
    {
        return model.processBubble(game::TutorialSource<game::TutorialBubble>(std::string(name)));
    }
};

} // namespace

TEST_F(TutorialGeometryTest, ANamedBubbleIsReadInTheOrientationOfTheMomentItShows)
{
    expectBox(named("bar").value(), 10, 20, 100, 50);
    EXPECT_TRUE(named("bar")->isEllipse());
    landscape = false;
    expectBox(named("bar").value(), 30, 40, 100, 50);
    EXPECT_FALSE(named("missing"));
    // A bare list of four numbers is read as x, y, width and height in board cells, with the
    // rounded rectangle as its type.
    const game::TutorialBubble cells = bubble("[2, 3, 1, 1]");
    EXPECT_EQ(cells.type, "roundRect");
    EXPECT_TRUE(cells.boardBubble);
    expectBox(cells, 2, 3, 1, 1);
}

TEST_F(TutorialGeometryTest, BoardCellsBecomePixelsButPixelBubblesStayWhereTheyAre)
{
    // A cell is 78 * 1.07 = 83.46 pixels wide on screen, so cell 10 starts at 100 + 834.6 = 934.6
    // across and 200 + 834.6 = 1034.6 down.
    const double cell = 78 * 1.07;
    expectBox(model.transformBoardBubble(bubble(R"({"boardBubble": true, "x": 10, "y": 10, "width": 1, "height": 1})")),
              100 + 10 * cell, 200 + 10 * cell, cell, cell);
    // The flag alone does not decide: the same record with a width of 11 instead of 1 is taken as
    // pixels and comes back unchanged.
    expectBox(model.transformBoardBubble(bubble(R"({"boardBubble": true, "x": 10, "y": 10, "width": 11, "height": 1})")),
              10, 10, 11, 1);
    // A small bubble in pixels is not a board bubble.
    expectBox(model.transformBoardBubble(bubble(R"({"x": 4, "y": 6, "width": 8, "height": 8})")), 4, 6, 8, 8);
}

TEST_F(TutorialGeometryTest, OffsetsScaleAndTheFarEdgesPlaceEachBubbleOnce)
{
    // Makes the stage 341 wider than the design, so sticking to the far edge has a visible effect.
    stage->setStageSize(1365, 768);
    const game::TutorialStep rec = stepOf(R"({"bubbles": [{"x": 10, "y": 20, "width": 30, "height": 40}], "bubblesScale": 0,
                         "bubblesOffset": {"x": 5, "y": 6}, "stickToOppositeEdge": [true, false]})");
    auto placed = bubblesOf(rec);
    model.offsetBubble(rec, placed);
    // The bubble keeps its distance from the right edge: 1024 - 10 = 1014 in the design, so 1365 -
    // 1014 = 351, and the offset makes it 356. The second flag is false, so y is just 20 + 6. A
    // bubblesScale of 0 counts as no scaling, or the size would collapse to nothing.
    expectBox(placed.at(0), 1365 - (1024 - 10) + 5, 20 + 6, 30, 40);
    // Portrait leaves the edges alone; an origin's position and scale carry the bubbles.
    landscape = false;
    // The scales differ by axis to show that each is applied by itself, and the vertical 0 stands
    // for an unset scale that must count as 1.
    auto origin = std::make_shared<platform::Sprite>();
    origin->setPosition(50, 60);
    origin->setScaleX(2);
    origin->setScaleY(0);
    // The model is handed a raw pointer, so the sprite has to stay alive until the last
    // offsetBubble call that names this origin.
    model.registerOrigin("panel", origin.get());
    const game::TutorialStep rec2 = stepOf(R"({"bubbles": [{"x": 10, "y": 20, "width": 30, "height": 40}], "bubbleOrigin": "panel",
                          "bubblesScale": 0.5, "stickToOppositeEdge": [true, false]})");
    placed = bubblesOf(rec2);
    model.offsetBubble(rec2, placed);
    // Across, 10 * 0.5 * 2 + 50 = 60 and the width is 30 * 0.5 * 2 = 30. Down, 20 * 0.5 + 60 = 70
    // and the height is 40 * 0.5 = 20. The stick flag is still set but has no effect in portrait.
    expectBox(placed.at(0), 10 * 0.5 * 2 + 50, 20 * 0.5 + 60, 30, 20);
}

// A bubble that follows an object (a registered origin, then descendants by name) lies over
// that object wherever the stage's shape put it; without the object on the stage it keeps its
// own rectangle and the usual rules.
TEST_F(TutorialGeometryTest, AFollowingBubbleLiesOverItsObjectAndFallsBackToItsOwnRectangle)
{
    // A separate stage from the fixture's, since the followed object's place comes from the
    // display tree it hangs in.
    auto phone = std::make_shared<platform::Stage>(768, 1365);
    auto screen = std::make_shared<platform::Sprite>();
    auto bar = std::make_shared<platform::Sprite>();
    auto button = std::make_shared<platform::Sprite>();
    auto decoy = std::make_shared<platform::Sprite>();
    bar->setName("bar");
    button->setName("switch");
    // Shares the button's name and is added before it, but is hidden. The search has to pass over
    // it, or the bubble would take this 10 by 10 box.
    decoy->setName("switch");
    decoy->addChild(std::make_shared<platform::Quad>(10, 10));
    decoy->setVisible(false);
    // At the bar's scale of 0.5 this 90 by 80 quad covers 45 by 40 on the stage, the size the rows
    // expect before padding.
    button->addChild(std::make_shared<platform::Quad>(90, 80));
    button->setPosition(30, 20);
    bar->setPosition(200, 1200);
    bar->setScale(0.5f);
    bar->addChild(decoy);
    bar->addChild(button);
    screen->addChild(bar);
    phone->addChild(screen);
    model.registerOrigin("screen", screen.get());
    platform::Point origin{0, 0};
    // Starts from the services already set and replaces one, so the fixture's orientation and
    // board answers stay in force. The lambda refers to a local point, so it must not be called
    // after this test's body ends.
    game::TutorialServices s = model.services();
    s.screenOrigin = [&origin] { return origin; };
    model.setServices(s);

    // One bubble follows an object that exists, one a path that leads nowhere, and one follows
    // nothing. The last two should land in the same place in all four rows.
    const char* record = R"({"bubbles": [{"follow": "screen/bar/switch", "padding": 4, "x": 1, "y": 2, "width": 3, "height": 4},
                                         {"follow": "screen/gone", "x": 10, "y": 20, "width": 30, "height": 40},
                                         {"x": 10, "y": 20, "width": 30, "height": 40}],
                             "bubblesOffset": {"x": 5, "y": 6}})";
    // The rows run in order and each starts from the state the one before left behind. The shifted
    // origin therefore stays for the later rows, and the last row first shows the bar again so
    // that the removal alone causes the fallback.
    struct Row {
        const char* what;
        std::function<void()> change;
        double x, y, w, h;
    };
    // The button's corner on the stage is (200 + 15, 1200 + 10) = (215, 1210). Padding 4 moves the
    // bubble to (211, 1206) and adds 8 to both sizes, giving 53 by 48. The bubblesOffset of (5, 6)
    // is not added while following, but does apply to the fallback: (1 + 5, 2 + 6).
    const double bx = 200 + 30 * 0.5, by = 1200 + 20 * 0.5;
    const Row rows[] = {
        {"on the stage", [] {}, bx - 4, by - 4, 45 + 8, 40 + 8},
        {"under a shifted screen area", [&] { origin = {0, 100}; }, bx - 4, by - 100 - 4, 45 + 8, 40 + 8},
        {"hidden", [&] { bar->setVisible(false); }, 1 + 5, 2 + 6, 3, 4},
        {"off the stage", [&] { bar->setVisible(true); screen->removeFromParent(); }, 1 + 5, 2 + 6, 3, 4},
    };
    for (const Row& r : rows) {
        r.change();
        // Read afresh for each row, so nothing placed for an earlier row can carry over.
        const game::TutorialStep rec = stepOf(record);
        auto placed = bubblesOf(rec);
        model.offsetBubble(rec, placed);
        SCOPED_TRACE(r.what);
        expectBox(placed.at(0), r.x, r.y, r.w, r.h);
        expectBox(placed.at(1), 15, 26, 30, 40);
        expectBox(placed.at(2), 15, 26, 30, 40);
    }
}

TEST_F(TutorialGeometryTest, TheBoundingBoxLeavesOutEmptyBubbles)
{
    // A width of zero is enough to drop a bubble even though its height is 9, and with no bubble
    // left the box is the default rectangle.
    EXPECT_EQ(game::TutorialsModel::getBubblesBoundingBox({bubble(R"({"x": 5, "y": 5, "width": 0, "height": 9})")}),
              platform::Rectangle());
    EXPECT_EQ(game::TutorialsModel::getBubblesBoundingBox({}), platform::Rectangle());
    // The union runs from 5 to 40 across and from -5 to 15 down, hence 35 by 20.
    EXPECT_EQ(game::TutorialsModel::getBubblesBoundingBox({bubble(R"({"x": 5, "y": 5, "width": 10, "height": 10})"),
                                                           bubble(R"({"x": 30, "y": -5, "width": 10, "height": 5})")}),
              platform::Rectangle(5, -5, 35, 20));
}

TEST_F(TutorialGeometryTest, AnArrowStandsAtTheSideOfTheBoxItsDirectionNames)
{
    // The box spans 100 to 160 across and 200 to 240 down, with its centre at (130, 220). An arrow
    // takes the middle of the named side.
    const platform::Rectangle box(100, 200, 60, 40);
    const double pi = std::numbers::pi;
    struct Row {
        const char* direction;
        double x, y, rotation;
    };
    // Rotation 0 belongs to "up" and the others turn from there, a quarter turn for the sides and
    // a half turn for "down". "top" and "bottom" are second names for the same two cases.
    for (const Row& r : {Row{"left", 100, 220, -pi / 2}, Row{"right", 160, 220, pi / 2}, Row{"up", 130, 200, 0},
                         Row{"top", 130, 200, 0}, Row{"down", 130, 240, pi}, Row{"bottom", 130, 240, pi}}) {
        Value a = Value::object();
        a.set("direction", r.direction);
        a.set("offsets", json(R"({"x": 1, "y": 2})"));
        a.set("color", 5);
        // The offsets are added after the side is chosen: "left" gives (100 + 1, 200 + 20 + 2) =
        // (101, 222).
        const auto placed = game::TutorialsModel::determineArrowByDirection(game::TutorialArrowRecord::read(a).value(), box);
        ASSERT_TRUE(placed.placed()) << r.direction;
        EXPECT_NEAR(*placed.x, r.x + 1, 1e-6) << r.direction;
        EXPECT_NEAR(*placed.y, r.y + 2, 1e-6) << r.direction;
        EXPECT_NEAR(placed.rotation, r.rotation, 1e-6) << r.direction;
    }
    // An unknown direction still reads as a record, or value() would throw here. It shows up
    // later, as an arrow without a place.
    EXPECT_FALSE(game::TutorialsModel::determineArrowByDirection(
                     game::TutorialArrowRecord::read(json(R"({"direction": "sideways"})")).value(), box)
                     .placed());
    // A list gives x, y and rotation in that order. A named arrow is looked up in the layout data,
    // here in the landscape set.
    const auto list = model.processArrow(game::TutorialArrowRecord::read(json("[1, 2, 3]")).value());
    EXPECT_EQ(list->rotation, 3);
    EXPECT_EQ(*model.processArrow(std::string("up"))->y, 2);
}

// A text panel given by position is placed against the board while the board shows, and against
// the screen anywhere else (the board's last position is stale on the map).
TEST_F(TutorialGeometryTest, APanelPositionFollowsTheBoardOnlyWhileTheBoardShows)
{
    auto panel = [](const char* record) { return game::TutorialPanelRecord::read(json(record)).value(); };
    const auto rec = panel(R"({"x": 10, "y": 20, "width": 300})");
    // The board's position is added without its scale: 10 + 100 = 110, where scaling would give
    // 110.7. The record's width of 300 does not survive placing.
    auto p = model.processPanel(rec).value();
    EXPECT_EQ(p.x, 110);
    EXPECT_EQ(p.y, 220);
    EXPECT_EQ(p.width, 0) << "the layout's default width";
    boardShown = false;
    p = model.processPanel(rec).value();
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    // A list is the whole box as the row is read; placed, it is a position like any other.
    const auto box = panel("[1, 2, 3, 4]");
    EXPECT_EQ(box.x, 1);
    EXPECT_EQ(box.height, 4);
    // Reading kept the height of 4, but placing takes just the position from the list, so the
    // height comes back as 0.
    p = model.processPanel(box).value();
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.height, 0);
    // A panel with offsets and no position is accepted too, and keeps its offsets.
    EXPECT_EQ(model.processPanel(panel(R"({"offsets": {"x": 3, "y": 4}})"))->offsets->x, 3);
}

TEST(TutorialScreenTest, TouchesPassOnlyInsideTheBubblesAndAnEllipseCountsItsOwnShape)
{
    game::TutorialScreen blocker(nullptr);
    blocker.setBubbles({bubble(R"({"type": "ellipse", "x": 0, "y": 0, "width": 100, "height": 50})"),
                        bubble(R"({"type": "roundRect", "x": 200, "y": 0, "width": 50, "height": 50})")});
    // The offset moves the pass areas: the ellipse now spans 10 to 110 by 20 to 70 around (60,
    // 45), and the rectangle 210 to 260 by 20 to 70.
    blocker.setOffset({10, 20});
    struct Row {
        float x, y;
        bool passes;
    };
    // (12, 22) is within the ellipse's box but outside its curve: (48/50)² + (23/25)² is about
    // 1.77, above 1. (60, 70) lies exactly on the curve and is blocked. For the rectangle the left
    // and top edges count as inside and the right edge does not, and its corner passes although
    // the type is rounded.
    for (const Row& r : {Row{60, 45, true}, Row{12, 22, false}, Row{10 + 50, 20 + 50, false}, Row{210, 20, true},
                         Row{259.9f, 69.9f, true}, Row{260, 20, false}, Row{9, 45, false}})
        EXPECT_EQ(blocker.checkBubbles({r.x, r.y}), r.passes) << r.x << "," << r.y;
    // Returning nothing is how a touch gets through to what lies below; elsewhere the blocker
    // returns itself and keeps the touch. With no bubbles it keeps the touch that passed before.
    EXPECT_EQ(blocker.hitTest({60, 45}), nullptr);
    EXPECT_EQ(blocker.hitTest({600, 600}), &blocker);
    blocker.setBubbles({});
    EXPECT_EQ(blocker.hitTest({60, 45}), &blocker);
}

TEST(TutorialHolesTest, CellsInOneRowOrColumnBecomeOneStrip)
{
    // Parses a list of cells, joins them and flattens each strip to four numbers, so that results
    // compare and print as plain vectors.
    auto cells = [](const char* list) {
        Value in = json(list);
        std::vector<game::TutorialBubble> out;
        for (size_t i = 0; i < in.length(); ++i)
            out.push_back(game::TutorialBubble::read(in.get(i)).value());
        std::vector<std::vector<double>> holes;
        for (const game::TutorialBubble& h : game::TutorialPanel::joinBoardCells(out))
            holes.push_back({h.x, h.y, h.width, h.height});
        return holes;
    };
    using H = std::vector<std::vector<double>>;
    EXPECT_EQ(cells("[[2,3,1,1],[3,3,1,1],[4,3,1,1]]"), (H{{2, 3, 3, 1}}));
    // At a corner the cell (3, 3) goes into the row strip and is not used again, which leaves (3,
    // 4) alone instead of starting a column.
    EXPECT_EQ(cells("[[2,3,1,1],[3,3,1,1],[3,4,1,1]]"), (H{{2, 3, 2, 1}, {3, 4, 1, 1}}));
    EXPECT_EQ(cells("[[4,3,1,1],[3,3,1,1],[2,3,1,1]]"), (H{{2, 3, 3, 1}})) << "right to left";
    // The wide bubble lies right above the column yet stays apart, and it comes out first although
    // it was last in the list.
    EXPECT_EQ(cells("[[1,1,1,1],[1,2,1,1],[0,0,3,1]]"), (H{{0, 0, 3, 1}, {1, 1, 1, 2}})) << "a wide bubble joins nothing";
}

TEST(TutorialArrowTest, TheArrowPointsAlongThePathAndLoopsAfterAPause)
{
    platform::Juggler juggler;
    // The path goes left and then down, so the first heading is a half turn and the end differs
    // from the start on both axes.
    auto arrow = game::TutorialArrow::create(nullptr, {{200, 0}, {100, 0}, {100, 100}}, nullptr, &juggler);
    arrow->play();
    EXPECT_NEAR(arrow->arrow()->rotation(), std::numbers::pi, 1e-4) << "right to left points left";
    EXPECT_EQ(arrow->arrow()->alpha(), 0);
    // Advances in steps of 10 ms. The count is rounded, since a product such as 0.29 * 100 can
    // fall just under the whole number and a plain cast would lose a step.
    auto run = [&](double s) {
        for (int i = 0; i < static_cast<int>(std::lround(s * 100)); ++i)
            juggler.advanceTime(0.01);
    };
    run(0.2);
    EXPECT_NEAR(arrow->arrow()->alpha(), 1, 1e-3);
    run(0.4);
    // After 0.6 s the arrow is at the last point, (100, 100), shifted by 39 on both axes. The same
    // shift puts the start at 239 instead of 200.
    EXPECT_NEAR(arrow->arrow()->x(), 139, 0.5);
    EXPECT_NEAR(arrow->arrow()->y(), 139, 0.5);
    run(0.2 + 0.05);
    EXPECT_EQ(arrow->arrow()->alpha(), 0);
    EXPECT_NEAR(arrow->arrow()->x(), 239, 0.5) << "back at the start for the pause";
    run(1.0);
    EXPECT_GT(arrow->arrow()->alpha(), 0) << "the next run has begun";
    arrow->dispose();
    // Runs the clock on after the dispose, when the arrow must no longer be touched by anything it
    // had scheduled.
    run(2);
}

TEST(GnomeAnimationTest, TheFairyIdlesTwoOrThreeRunsThenRestsAndStartsAgainEveryTwentyFiveSeconds)
{
    platform::Juggler juggler;
    std::vector<std::string> asked;
    // Notes each prefix asked for, so the test can count lookups, and hands back 24 blank frames.
    // The 24 in the pixel vector is another number: the 4 * 6 pixels of one texture.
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
    // The clip is 4 wide, so centring it puts its left edge at -2 once the parent's own shift is
    // added.
    EXPECT_EQ(gnome->clip()->x() + gnome->clip()->parent()->x(), -2) << "placed by its centre";
    // The count leaves out the run already playing, so 1 or 2 left means two or three runs in
    // total. That is why the loop below goes up to and including runs.
    const int runs = gnome->runsLeft();
    EXPECT_TRUE(runs == 1 || runs == 2);
    // Each pass takes 23 frames at 20 per second; after the last the clip rests on frame 17.
    for (int pass = 0; pass <= runs; ++pass)
        gnome->clip()->advanceTime(23.0 / 20 + 1e-3);
    EXPECT_EQ(gnome->clip()->currentFrame(), 17);
    EXPECT_FALSE(gnome->clip()->isPlaying());
    // The rest is timed by the juggler, while the passes above were advanced on the clip itself.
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
    // One lookup was made on creation and one after 25 s, so frames that arrive late would still
    // be found.
    EXPECT_EQ(asked.size(), 2u);
    none->dispose();
}
