/*
 * Exercises the static helpers that place, scale, flip and fly display objects against a rectangle
 * or the stage. The fixture puts a 768 x 1024 stage and a juggler in force through installed
 * settings, and the helpers read both from there instead of taking them as arguments. Most tests
 * build a plain quad, call one helper and read position, scale or pivot back from it. The flights
 * move only when the test advances the juggler, so a moment in mid-flight can be checked exactly.
 */
#include "core/ui/LayoutSettings.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/Random.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using core::AlignUtil;
using platform::Point;
using platform::Quad;
using platform::Rectangle;

namespace {

struct AlignFixture : ::testing::Test {
    // A tablet's stage, portrait.
    platform::spStage stage = std::make_shared<platform::Stage>(768, 1024);
    // Built from the stage, so the stage has to be declared first; in the same way the juggler
    // precedes the settings that keep its address, and outlives them on teardown.
    core::LayoutSettings::Installed layout{core::LayoutSettings{}.on(*stage)};
    platform::Juggler j;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &j}};
    // One flight test installs a constant random source; left in place, it would decide the random
    // values of later tests.
    void TearDown() override { core::Random::reset(); }
    std::shared_ptr<Quad> quad(float w, float h, float x = 0, float y = 0)
    {
        auto q = std::make_shared<Quad>(w, h);
        q->setPosition(x, y);
        return q;
    }
};

} // namespace

// The logical stage is the size of the stage the installed layout settings name, as it is now:
// two owners with stages of different shapes each see their own while they are in force, a
// resize shows at once, and without a stage it is 760 x 700.
TEST(StageSize, TheInstalledSettingsStageAsItIsNow)
{
    // A plain test, not the fixture's: this line needs a moment when no layout settings are
    // installed.
    EXPECT_EQ(AlignUtil::screenSize(), Point(760, 700));
    auto tablet = std::make_shared<platform::Stage>(768, 1024);
    core::LayoutSettings::Installed first{core::LayoutSettings{}.on(*tablet)};
    EXPECT_EQ(AlignUtil::screenSize(), Point(768, 1024));
    {
        // The stages of a 720 x 1560 phone and a 960 x 540 landscape window.
        for (const auto& [w, h] : {std::pair{768, 1664}, std::pair{1365, 768}}) {
            // Both sizes have a shorter side of 768: 720 x 1560 times 768/720 is 768 x 1664, and
            // 960 x 540 times 768/540 is 1365 x 768, rounded down.
            auto other = std::make_shared<platform::Stage>(w, h);
            // Starts from the settings in force and swaps the stage only. It goes out of force at
            // the end of each pass, before the stage it names.
            core::LayoutSettings::Installed second{core::LayoutSettings::current().on(*other)};
            EXPECT_EQ(AlignUtil::STAGE_WIDTH(), w);
            EXPECT_EQ(AlignUtil::STAGE_HEIGHT(), h);
            EXPECT_EQ(AlignUtil::stageRect(), Rectangle(0, 0, static_cast<float>(w), static_cast<float>(h)));
            EXPECT_EQ(tablet->stageWidth(), 768) << "the first stage keeps its shape";
        }
    }
    EXPECT_EQ(AlignUtil::screenSize(), Point(768, 1024));
    // Resized without installing anything again, so the centre, 1024 / 2 and 768 / 2, can only
    // come from reading the stage at the time of the call.
    tablet->setStageSize(1024, 768);
    EXPECT_EQ(AlignUtil::screenCenter(), Point(512, 384));
}

TEST_F(AlignFixture, SingleAxisAlignersAgainstTheStage)
{
    // The expected point covers both axes: the one an aligner does not handle has to stay at 0.
    struct Case {
        void (*fn)(AlignUtil::Box, AlignUtil::Box, float);
        float offset;
        float pivotX, pivotY;
        Point expected;
    };
    // The aligners place the box, not the pivot, so the pivot is added to the position: the right
    // edge gives 768 - 100 = 668, the middle (1024 - 50) / 2 = 487, and the bottom with pivot 25
    // gives 1024 - 50 + 25 = 999.
    const std::vector<Case> cases = {
        {&AlignUtil::center, 0, 50, 0, {384, 0}}, // its box spans 334 to 434
        {&AlignUtil::center, 0, 0, 0, {334, 0}},
        {&AlignUtil::left, 5, 0, 0, {5, 0}},
        {&AlignUtil::left, 0, 50, 0, {50, 0}},
        {&AlignUtil::right, 0, 0, 0, {668, 0}},
        {&AlignUtil::right, -8, 0, 0, {660, 0}},
        {&AlignUtil::top, 3, 0, 10, {0, 13}},
        {&AlignUtil::middle, 0, 0, 0, {0, 487}},
        {&AlignUtil::bottom, 0, 0, 25, {0, 999}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        auto q = quad(100, 50);
        q->setPivot(c.pivotX, c.pivotY);
        c.fn(AlignUtil::stageRect(), q, c.offset);
        EXPECT_EQ(Point(q->x(), q->y()), c.expected) << "case " << i;
    }
}

TEST_F(AlignFixture, CompoundNamesRectanglesRoundingAndMissingBoxes)
{
    auto q = quad(11, 11);
    // Flush in the corner the quad would be at 100 - 11 = 89 on both axes; the offset then makes
    // it 88 and 87.
    AlignUtil::align(Rectangle(0, 0, 100, 100), q, AlignUtil::ALIGN_RIGHT_BOTTOM, Point(-1, -2));
    EXPECT_EQ(Point(q->x(), q->y()), Point(88, 87));
    // Neither the "none" name nor an unknown one moves the quad or throws.
    AlignUtil::align(Rectangle(0, 0, 100, 100), q, AlignUtil::ALIGN_NONE);
    AlignUtil::align(Rectangle(0, 0, 100, 100), q, "bogus");
    EXPECT_EQ(Point(q->x(), q->y()), Point(88, 87));

    AlignUtil::centerMiddle(Rectangle(0, 0, 100, 100), q);
    EXPECT_FLOAT_EQ(q->x(), 44.5f);
    // Changes the settings in force in place. The same centring, (100 - 11) / 2 = 44.5, now rounds
    // up to 45.
    layout.value().alignRounds = true;
    AlignUtil::centerMiddle(Rectangle(0, 0, 100, 100), q);
    EXPECT_EQ(Point(q->x(), q->y()), Point(45, 45));

    // A rectangle target moves itself.
    Rectangle r(0, 0, 10, 10);
    // The rectangle is changed through the reference: its x becomes 100 + 50 - 10 = 140.
    AlignUtil::rightTop(Rectangle(100, 100, 50, 50), r);
    EXPECT_EQ(r, Rectangle(140, 100, 10, 10));

    q->setPosition(7, 7);
    // A missing box on either side makes the call do nothing.
    AlignUtil::center(nullptr, q);
    AlignUtil::center(Rectangle(0, 0, 10, 10), nullptr);
    EXPECT_EQ(q->x(), 7);

    EXPECT_EQ(AlignUtil::roundHalfUp(2.5f), 3);
    // Halves go towards positive infinity, unlike std::round, which would give -3 here.
    EXPECT_EQ(AlignUtil::roundHalfUp(-2.5f), -2);
}

TEST_F(AlignFixture, OppositeDirections)
{
    EXPECT_EQ(AlignUtil::OPPOSITE_DIRECTION.at(AlignUtil::ALIGN_LEFT_TOP), AlignUtil::ALIGN_RIGHT_BOTTOM);
    // Only the axis that has a direction is turned round; a centred axis stays centred, which
    // makes the full centre its own opposite.
    EXPECT_EQ(AlignUtil::OPPOSITE_DIRECTION.at(AlignUtil::ALIGN_CENTER_TOP), AlignUtil::ALIGN_CENTER_BOTTOM);
    EXPECT_EQ(AlignUtil::OPPOSITE_DIRECTION.at(AlignUtil::ALIGN_CENTER_MIDDLE), AlignUtil::ALIGN_CENTER_MIDDLE);
    EXPECT_EQ(AlignUtil::OPPOSITE_DIRECTION.size(), 16u);
}

TEST_F(AlignFixture, FitScalesIntoTheBoxAndCentres)
{
    struct Case {
        float w, h;
        bool onlyShrink;
        float ratio;
        bool fill;
        float scale;
    };
    // In the 100 x 80 box a 50 x 50 quad could grow by 2 across and 1.6 down: fitting takes the
    // smaller, filling the larger, and shrink-only stops at 1. The 200 x 100 quad gets min(0.5, 1)
    // = 0.5 in its square box, and the ratio of 0.8 makes that 0.4.
    const std::vector<Case> cases = {
        {50, 50, true, 1, false, 1},    {50, 50, false, 1, false, 1.6f}, {50, 50, false, 1, true, 2},
        {200, 100, true, 1, false, 0.5f}, {200, 100, true, 0.8f, false, 0.4f},
    };
    Rectangle box(0, 0, 100, 80);
    for (const auto& c : cases) {
        auto q = quad(c.w, c.h);
        // An earlier scale must not count: the result is measured from the unscaled size.
        q->setScale(3);
        Rectangle ref = c.w == 200 ? Rectangle(0, 0, 100, 100) : box;
        AlignUtil::fit(ref, q, c.onlyShrink, c.ratio, c.fill);
        EXPECT_FLOAT_EQ(q->scaleX(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(q->scaleY(), c.scale);
        EXPECT_NEAR(q->x() + q->width() / 2, ref.width / 2, 1e-3);
        EXPECT_NEAR(q->y() + q->height() / 2, ref.height / 2, 1e-3);
    }
}

TEST_F(AlignFixture, FitOfNothingOnlyCentres)
{
    auto empty = std::make_shared<platform::Sprite>();
    // Growing is allowed here, so a scale of 1 shows that an empty object is not scaled at all,
    // only put at the centre.
    AlignUtil::fit(Rectangle(0, 0, 100, 80), empty, false);
    EXPECT_FLOAT_EQ(empty->scaleX(), 1);
    EXPECT_EQ(Point(empty->x(), empty->y()), Point(50, 40));

    auto flat = quad(0, 20);
    AlignUtil::fit(Rectangle(0, 0, 100, 80), flat, false);
    EXPECT_TRUE(std::isfinite(flat->scaleX()));
    // Height alone would allow a scale of 4; one side of zero is enough to leave the scale as it
    // was.
    EXPECT_FLOAT_EQ(flat->scaleY(), 1);

    auto q = quad(40, 40);
    Rectangle zero(0, 0, 0, 10);
    AlignUtil::fitRect(Rectangle(0, 0, 100, 100), q.get(), zero);
    EXPECT_TRUE(std::isfinite(q->scaleX()));
    EXPECT_TRUE(std::isfinite(q->x()));
}

TEST_F(AlignFixture, FitRectPutsASubRectangleOntoTheBox)
{
    auto q = quad(200, 200);
    Rectangle part(50, 50, 50, 25);
    // The scale is min(100 / 50, 100 / 25) = 2. The part becomes 100 x 50 and is centred at y (100
    // - 50) / 2 = 25; that result is written back into the rectangle, and the quad takes the same
    // corner.
    AlignUtil::fitRect(Rectangle(0, 0, 100, 100), q.get(), part);
    EXPECT_FLOAT_EQ(q->scaleX(), 2);
    EXPECT_EQ(part, Rectangle(0, 25, 100, 50));
    EXPECT_EQ(Point(q->x(), q->y()), Point(0, 25));
}

TEST_F(AlignFixture, PlaceAroundTakesTheFirstSideThatFits)
{
    auto tip = quad(300, 100);
    Rectangle anchor(10, 500, 10, 10);
    // To the right the tip starts at 20 + 100 = 120 and is centred on the anchor's middle, 505 -
    // 50 = 455. Centred above or below, it would start at 15 - 150 = -135, off the stage.
    EXPECT_EQ(AlignUtil::placeAround(anchor, tip.get(), Point(100, 100)), AlignUtil::ALIGN_RIGHT);
    EXPECT_EQ(tip->x(), 120);
    EXPECT_EQ(tip->y(), 455);

    // On the right the tip would end at 1010, past 768; on the left it starts at 700 - 300 = 400.
    EXPECT_EQ(AlignUtil::placeAround(Rectangle(700, 500, 10, 10), tip.get(), Point(0, 0)), AlignUtil::ALIGN_LEFT);
    EXPECT_EQ(tip->x(), 400);

    // Nothing fits: centred on the anchor with the gap as offset, then pushed inside.
    auto huge = quad(700, 1000);
    EXPECT_EQ(AlignUtil::placeAround(Rectangle(300, 500, 10, 10), huge.get(), Point(5, 5)),
              AlignUtil::ALIGN_CENTER_MIDDLE);
    // Centred on 305 with the offset of 5, the left edge would be at 305 - 350 + 5 = -40, so it
    // has to be pushed in.
    EXPECT_GE(huge->x(), 0);
    EXPECT_LE(huge->x() + 700, 768);
    EXPECT_LE(huge->y() + 1000, 1024);

    EXPECT_EQ(AlignUtil::placeAround(nullptr, tip.get()), AlignUtil::ALIGN_NONE);
}

TEST_F(AlignFixture, KeepOnScreenShifts)
{
    struct Case {
        Rectangle box;
        Point margin;
        Point shift;
    };
    // An edge beyond the stage is brought back to the margin: -20 to 10 is a shift of 30, and a
    // right end of 800 to 758 is -42. The first row's top, at 0, lies within the margin but not
    // off the stage, and is left alone.
    const std::vector<Case> cases = {
        {{-20, 0, 820, 10}, {10, 10}, {-42, 0}}, // the right rule replaces the left one
        {{-20, -5, 100, 10}, {10, 10}, {30, 15}},
        {{700, 1000, 100, 100}, {0, 0}, {-32, -76}},
        {{10, 10, 10, 10}, {10, 10}, {0, 0}},
    };
    for (const auto& c : cases) {
        auto q = quad(c.box.width, c.box.height, c.box.x, c.box.y);
        // The returned shift is also applied to the object, so the caller must not add it again.
        Point s = AlignUtil::keepOnScreen(q.get(), c.margin);
        EXPECT_EQ(s, c.shift);
        EXPECT_EQ(Point(q->x(), q->y()), Point(c.box.x + c.shift.x, c.box.y + c.shift.y));
    }
}

TEST_F(AlignFixture, MultiAlign)
{
    auto a = quad(20, 20, 90, 0), b = quad(40, 20, 180, 30), c = quad(20, 20, 290, 60);
    std::vector<platform::DisplayObject*> els{a.get(), b.get(), c.get()};
    // The three centres are 100, 200 and 300, and the group spans 90 to 310; all meet at its
    // middle, 200.
    AlignUtil::multiAlign(els, AlignUtil::ALIGN_CENTER);
    for (auto* e : els)
        EXPECT_FLOAT_EQ(e->x() + e->width() / 2, 200);

    auto d = quad(10, 10, 5, 0), e = quad(10, 10, 30, 0);
    // A compound name moves nothing here; centring would have taken this quad to 17.5.
    AlignUtil::multiAlign({d.get(), e.get()}, AlignUtil::ALIGN_CENTER_MIDDLE);
    EXPECT_EQ(e->x(), 30);
    // The edge comes from the leftmost element, not from the first in the list.
    AlignUtil::multiAlign({e.get(), d.get()}, AlignUtil::ALIGN_LEFT);
    EXPECT_EQ(e->x(), 5);
    // The bottoms are at 10 and 30, so the shorter quad moves to 30 - 10 = 20. The unnamed quad
    // lives until the call is over, long enough for its raw pointer.
    AlignUtil::multiAlign({d.get(), quad(10, 30, 0, 0).get()}, AlignUtil::ALIGN_BOTTOM);
    EXPECT_EQ(d->y(), 20);
    AlignUtil::multiAlign({}, AlignUtil::ALIGN_LEFT);
}

TEST_F(AlignFixture, ScalePivotFlipAndConversions)
{
    auto q = quad(10, 10);
    AlignUtil::scale(q.get(), 2);
    EXPECT_EQ(q->scaleY(), 2);
    // A y scale of 0 does not flatten the object: it stays equal to the x scale.
    AlignUtil::scale(q.get(), 2, 0);
    EXPECT_EQ(q->scaleY(), 2);
    AlignUtil::scale(q.get(), 2, 3);
    EXPECT_EQ(q->scaleY(), 3);

    auto p = quad(40, 20, 100, 100);
    // The position moves by as much as the pivot, so the picture stays where it was.
    AlignUtil::pivotCenter(p.get());
    EXPECT_EQ(Point(p->pivotX(), p->pivotY()), Point(20, 10));
    EXPECT_EQ(Point(p->x(), p->y()), Point(120, 110));
    EXPECT_EQ(p->getBounds(nullptr).x, 100);

    auto f = quad(40, 20, 10, 0);
    // Mirrored about its own origin the quad would span -30 to 10; the position is corrected so
    // that it still starts at 10.
    AlignUtil::flip(f.get(), AlignUtil::FLIP_HORIZONTAL);
    EXPECT_FLOAT_EQ(f->transformationMatrix().a, -1);
    EXPECT_FLOAT_EQ(f->getBounds(nullptr).x, 10);

    AlignUtil::position(q.get(), 1.5f, -2.5f);
    EXPECT_EQ(Point(q->x(), q->y()), Point(2, -2));
    AlignUtil::position(q.get(), 1.5f, -2.5f, false);
    EXPECT_EQ(q->x(), 1.5f);

    auto parent = std::make_shared<platform::Sprite>();
    parent->setPosition(100, 50);
    auto child = quad(1, 1, 10, 10);
    parent->addChild(child);
    auto other = quad(1, 1, 5, 5);
    // The child's origin is at (110, 60) on the outside; less the other quad's (5, 5), that is
    // (105, 55).
    EXPECT_EQ(AlignUtil::localToLocal(child.get(), other.get(), Point(0, 0)), Point(105, 55));
    // With an object missing the answer is the zero point, not the point passed in.
    EXPECT_EQ(AlignUtil::localToLocal(nullptr, other.get(), Point(3, 3)), Point(0, 0));

    EXPECT_EQ(AlignUtil::screenCenter(), Point(384, 512));
    EXPECT_EQ(AlignUtil::stageRect(), Rectangle(0, 0, 768, 1024));
}

TEST_F(AlignFixture, BalisticFlightBendsLeftOfTheDirectionOfTravel)
{
    // The bend lies 30 to the side of the middle of a 100 long way. With y pointing down, left of
    // a flight to the right is up, hence -30.
    struct Case {
        Point from, to, bend;
    };
    const std::vector<Case> cases = {{{0, 0}, {100, 0}, {50, -30}}, {{100, 0}, {0, 0}, {50, 30}},
                                     {{0, 0}, {0, 100}, {30, 50}}};
    for (const auto& c : cases) {
        auto q = quad(10, 10, c.from.x, c.from.y);
        AlignUtil::flyBalisticPath(q, c.to, 1.0f, {}, 1.0);
        // The path is a curve through the bend: halfway it is near the bend point.
        j.advanceTime(0.5);
        EXPECT_NEAR(q->x(), c.bend.x, 1.0) << c.to.x;
        EXPECT_NEAR(q->y(), c.bend.y, 1.0) << c.to.x;
        j.advanceTime(0.6);
        EXPECT_EQ(Point(q->x(), q->y()), c.to);
    }
}

TEST_F(AlignFixture, FlyPathShowsTheTargetWhenItStartsAndCallsBack)
{
    core::Random::setSource([] { return 0.0; }); // angle 0: the bend lies right of the midpoint
    auto q = quad(10, 10);
    q->setVisible(false);
    int done = 0;
    // A duration of 0 selects the default one; the last argument is the delay of half a second.
    auto t = AlignUtil::flyPath(q, Point(100, 0), 0.5f, [&] { ++done; }, 0, 0.5);
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->duration(), AlignUtil::FLY_PATH_DURATION);
    // At 0.4 s the delay still runs and the target stays hidden; at 0.6 s the flight has begun and
    // shows it.
    j.advanceTime(0.4);
    EXPECT_FALSE(q->visible());
    j.advanceTime(0.2);
    EXPECT_TRUE(q->visible());
    j.advanceTime(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Point(q->x(), q->y()), Point(100, 0));
    EXPECT_FLOAT_EQ(q->scaleX(), 0.5f);

    // Only missing entries: a straight line to the destination.
    auto s = quad(10, 10);
    AlignUtil::flyPath(s, Point(100, 0), 1, {}, 1, 0, AlignUtil::PathPoints{std::nullopt, std::nullopt});
    j.advanceTime(0.5);
    EXPECT_NEAR(s->y(), 0, 1e-4);

    // Backwards: starts at the destination at the given scale.
    auto b = quad(10, 10);
    // The flight ends where the quad was and at the scale it had, so the destination and scale
    // given are the start.
    AlignUtil::flyPath(b, Point(100, 0), 0.5f, {}, 1, 0, AlignUtil::PathPoints{}, true);
    j.advanceTime(0.001);
    EXPECT_NEAR(b->x(), 100, 1);
    j.advanceTime(1);
    EXPECT_EQ(Point(b->x(), b->y()), Point(0, 0));
    EXPECT_FLOAT_EQ(b->scaleX(), 1);
}
