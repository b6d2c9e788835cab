#include "core/ui/TouchSheet.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/MouseWheelEvent.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using core::TouchSheet;
using platform::Point;
using platform::Rectangle;

namespace {

// A 1000 x 600 content in a 400 x 300 viewport filling the stage; touches in stage pixels.
struct SheetFixture : ::testing::Test {
    platform::Juggler j;
    core::UiSettings::Installed ui{core::UiSettings{.juggler = &j}};
    platform::spStage stage = std::make_shared<platform::Stage>(400, 300);
    std::shared_ptr<platform::Quad> content = std::make_shared<platform::Quad>(1000, 600);
    std::shared_ptr<TouchSheet> sheet;
    int changes = 0;

    void make(int tolerance = 0, std::shared_ptr<platform::Quad> c = nullptr)
    {
        if (c)
            content = c;
        sheet = std::make_shared<TouchSheet>(content, Rectangle(0, 0, 400, 300), tolerance);
        stage->addChild(sheet);
        sheet->addEventListener(TouchSheet::CHANGE, [this](platform::Event&) { ++changes; });
    }
    void TearDown() override
    {
        j.purge();
        sheet->dispose();
        platform::DisplayObject::flushDisposals();
    }
    platform::TouchProcessor& tp() { return stage->touchProcessor(); }
    Point at() const { return {content->x(), content->y()}; }
    void settle() { j.advanceTime(1); }
};

} // namespace

TEST_F(SheetFixture, DragFollowsOnlyPastTheThresholdThenJumpsTheWholeOffset)
{
    make();
    content->setPosition(-300, -100);
    tp().down(1, 200, 150);
    tp().move(1, 195, 150);
    tp().move(1, 192, 148);
    EXPECT_EQ(at(), Point(-300, -100));
    EXPECT_EQ(changes, 0);
    tp().move(1, 188, 150); // 12 px from the touch-down point
    EXPECT_EQ(at(), Point(-312, -100));
    EXPECT_EQ(changes, 1);
    tp().move(1, 189, 150); // still dragging, though back within 11 px
    EXPECT_EQ(at(), Point(-311, -100));
}

TEST_F(SheetFixture, ReleaseWithASmallLastMoveOnlySettles)
{
    make();
    content->setPosition(-300, -100);
    tp().down(1, 200, 150);
    tp().move(1, 170, 150);
    tp().move(1, 165, 150); // last movement 5 px
    int before = changes;
    tp().up(1, 165, 150);
    EXPECT_EQ(at(), Point(-335, -100));
    EXPECT_EQ(changes, before + 1); // sent at once
    tp().down(1, 100, 100);
    tp().up(1, 100, 100); // a tap settles too
    EXPECT_EQ(changes, before + 2);
}

TEST_F(SheetFixture, QuickReleaseThrowsTenTimesTheLastMove)
{
    make();
    content->setPosition(-400, -100);
    tp().down(1, 100, 150);
    tp().move(1, 130, 150);
    tp().move(1, 145, 150); // last movement (15, 0)
    EXPECT_EQ(at(), Point(-355, -100));
    // A rest before the lift changes nothing: the last move event counts.
    j.advanceTime(2);
    int before = changes;
    tp().up(1, 145, 150);
    EXPECT_EQ(at(), Point(-355, -100));
    j.advanceTime(0.15);
    EXPECT_GT(content->x(), -355);
    EXPECT_LT(content->x(), -205);
    EXPECT_EQ(content->x(), std::round(content->x())); // rounded at every step
    EXPECT_EQ(changes, before);
    j.advanceTime(0.16);
    EXPECT_EQ(at(), Point(-205, -100));
    EXPECT_EQ(changes, before + 1);

    // Thrown against the edge: stops at the clamp.
    tp().down(1, 100, 150);
    tp().move(1, 150, 150);
    tp().move(1, 170, 150);
    tp().up(1, 170, 150);
    settle();
    EXPECT_EQ(at(), Point(0, -100));
}

TEST_F(SheetFixture, ToleranceLetsADragPullTwiceAndSettlesToOnce)
{
    make(20);
    tp().down(1, 100, 100);
    tp().move(1, 200, 100);
    EXPECT_EQ(at(), Point(40, 0));
    tp().move(1, 300, 200);
    EXPECT_EQ(at(), Point(40, 40));
    tp().up(1, 300, 200);
    settle();
    EXPECT_EQ(at(), Point(20, 20));
}

TEST_F(SheetFixture, WithoutToleranceTheEdgesNeverComeInside)
{
    make(0);
    content->setPosition(-500, -200);
    for (auto [x, y] : std::vector<std::pair<float, float>>{{300, 300}, {-900, -900}, {900, 900}}) {
        tp().down(1, 200, 150);
        tp().move(1, 200 + x, 150 + y);
        Rectangle r(content->x(), content->y(), 1000, 600);
        EXPECT_LE(r.left(), 0);
        EXPECT_GE(r.right(), 400);
        EXPECT_LE(r.top(), 0);
        EXPECT_GE(r.bottom(), 300);
        tp().up(1, 200 + x, 150 + y);
        settle();
    }
}

TEST_F(SheetFixture, ContentSmallerThanTheViewportKeepsToItsStartWhereverItIsDragged)
{
    // A short list (a gifts inbox of four rows) must not drop to the bottom of its view when
    // touched; along an axis where the content is larger the edges still clamp.
    struct Case {
        float w, h;       // content size in a 400 x 300 viewport, tolerance 10
        float dx, dy;     // drag
        Point settled;
    };
    for (const Case& c : std::vector<Case>{
             {200, 100, 30, 0, {10, 0}},    // pulled right: the tolerance's worth only
             {200, 100, -30, -40, {-10, -10}}, // pulled up and left
             {200, 100, 0, 200, {0, 10}},  // pulled far down
             {200, 100, 3, 3, {0, 0}},     // a tap
             {400, 300, 0, 80, {0, 10}},   // exactly the viewport's size
             {200, 900, 0, -900, {0, -610}}, // narrow but tall: bottom edge clamps as before
         }) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " dragged " << c.dx << "," << c.dy);
        if (sheet) {
            sheet->dispose();
            platform::DisplayObject::flushDisposals();
        }
        make(10, std::make_shared<platform::Quad>(c.w, c.h));
        tp().down(1, 50, 50); // on the content
        tp().move(1, 50 + c.dx, 50 + c.dy);
        tp().up(1, 50 + c.dx, 50 + c.dy);
        settle();
        EXPECT_EQ(at(), c.settled);
        if (c.w <= 400 && c.h <= 300) {
            EXPECT_EQ(sheet->scrollPos(), Point(0, 0)); // no larger than the viewport: no division by zero
        }
    }
}

TEST_F(SheetFixture, TwoFingersOnALockedSheetMoveNothing)
{
    make();
    sheet->setLockZoom(true);
    content->setPosition(-300, -100);
    tp().down(1, 100, 100);
    tp().down(2, 200, 100);
    tp().move(2, 260, 160);
    EXPECT_EQ(at(), Point(-300, -100));
    EXPECT_EQ(content->scaleX(), 1);
    tp().up(2, 260, 160);
    EXPECT_EQ(at(), Point(-300, -100));
    // The remaining finger's offset counts from where the first one touched down.
    tp().move(1, 120, 100);
    EXPECT_EQ(at(), Point(-280, -100));
}

TEST_F(SheetFixture, PinchZoomsByATenthOfTheChangeWithinLimits)
{
    make();
    content->setPosition(-300, -150);
    tp().down(1, 150, 150);
    tp().down(2, 250, 150);
    tp().move(2, 350, 150); // twice as far apart: scale x 1.1, held at most at 1
    EXPECT_FLOAT_EQ(content->scaleX(), 1);
    tp().move(2, 200, 150); // closer: 0.9 + 0.1 x (50 / 200)
    EXPECT_NEAR(content->scaleX(), 0.925, 1e-4);
    EXPECT_EQ(content->scaleY(), content->scaleX());
    for (int i = 0; i < 40; ++i)
        tp().move(2, 151 + (i % 2), 150);
    // Never smaller than the size at which the shorter side fills the viewport.
    EXPECT_GE(content->height(), 300 - 1e-3);
    EXPECT_TRUE(std::isfinite(content->x()));
    EXPECT_GT(changes, 0);
}

TEST_F(SheetFixture, FingersStartingOnOneSpotDoNotBlowUpTheZoom)
{
    make();
    content->setScale(0.8f);
    tp().down(1, 200, 150);
    tp().down(2, 200, 150);
    tp().move(2, 260, 150); // previous distance 0
    EXPECT_TRUE(std::isfinite(content->scaleX()));
    EXPECT_NEAR(content->scaleX(), 0.8f, 1e-4);
    EXPECT_TRUE(std::isfinite(content->x()));
}

TEST_F(SheetFixture, AutoZoomBringsThePointToTheMiddleAsFarAsTheEdgesAllow)
{
    make();
    sheet->setLockZoom(true);
    content->setScale(2);
    content->setPosition(-50, -50);
    sheet->autoZoom(Point(30, 300));
    EXPECT_FLOAT_EQ(content->scaleX(), 0.5f); // height fills the viewport
    EXPECT_EQ(content->x(), 0);               // the left edge stays on the viewport's
    EXPECT_EQ(changes, 2);

    sheet->autoZoom(Point(600, 300));
    EXPECT_EQ(at(), Point(-100, 0));
    EXPECT_EQ(changes, 4);

    sheet->autoZoom(Point(600, 300), true);
    EXPECT_EQ(changes, 6);
    settle();
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(at(), Point(-100, 0));
}

TEST_F(SheetFixture, ScrollClampsAndOnlyTheAnimatedOneSendsChange)
{
    make();
    sheet->scroll(Point(-100, -50));
    EXPECT_EQ(at(), Point(-100, -50));
    EXPECT_EQ(changes, 0);
    sheet->scroll(Point(-5000, 0));
    EXPECT_EQ(at(), Point(-600, -50));
    EXPECT_EQ(sheet->scrollPos(), Point(1, 50.0f / 300));
    sheet->scroll(Point(300, 0), true);
    settle();
    EXPECT_EQ(at(), Point(-300, -50));
    EXPECT_EQ(changes, 1);

    sheet->setEnabled(false);
    sheet->scroll(Point(100, 0));
    tp().down(1, 100, 100);
    tp().move(1, 200, 100);
    EXPECT_EQ(at(), Point(-300, -50));
}

TEST_F(SheetFixture, WheelZoomsAroundThePointerUnlessLocked)
{
    make();
    content->setPosition(-100, -100);
    platform::MouseWheelEvent wheel(-10, 200, 150);
    stage->dispatchEvent(wheel);
    EXPECT_NEAR(content->scaleX(), 0.9, 1e-4);
    // The content point under the pointer stays under it.
    Point g = content->localToGlobal(Point(300, 250));
    EXPECT_NEAR(g.x, 200, 0.6);
    EXPECT_NEAR(g.y, 150, 0.6);
    EXPECT_EQ(changes, 1);

    sheet->setLockZoom(true);
    platform::MouseWheelEvent again(-10, 200, 150);
    stage->dispatchEvent(again);
    EXPECT_NEAR(content->scaleX(), 0.9, 1e-4);
    EXPECT_EQ(changes, 1);
}

TEST_F(SheetFixture, ViewportAndContentsCanBeReplaced)
{
    make();
    content->setScale(3);
    sheet->setViewport(Rectangle(0, 0, 200, 120));
    EXPECT_FLOAT_EQ(content->scaleX(), 0.2f);
    auto other = std::make_shared<platform::Quad>(10, 10);
    sheet->setContents(other);
    EXPECT_EQ(content->parent(), nullptr);
    EXPECT_EQ(other->parent(), sheet.get());
    EXPECT_EQ(sheet->contents(), other);
}

TEST_F(SheetFixture, DisposeStopsFollowingTheWheelAndTouches)
{
    make();
    EXPECT_TRUE(stage->hasEventListener(platform::MouseWheelEvent::MOUSE_WHEEL));
    sheet->removeFromParent();
    EXPECT_FALSE(stage->hasEventListener(platform::MouseWheelEvent::MOUSE_WHEEL));
    stage->addChild(sheet);
    content->setPosition(-100, -100);
    sheet->dispose();
    EXPECT_FALSE(stage->hasEventListener(platform::MouseWheelEvent::MOUSE_WHEEL));
    EXPECT_EQ(sheet->contents(), nullptr);
    EXPECT_TRUE(content->isDisposed());
    platform::MouseWheelEvent wheel(-10, 200, 150);
    stage->dispatchEvent(wheel);
    EXPECT_EQ(content->scaleX(), 1);
    EXPECT_EQ(changes, 0);
}
