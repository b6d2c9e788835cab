#include "platform/anim/CurvePath.h"
#include "platform/anim/Juggler.h"

#include "AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

TEST(CurvePath, PassesThroughEveryPointInOrder)
{
    const CurvePath path({{0, 0}, {50, -30}, {100, 0}, {100, 100}});
    EXPECT_EQ(path.at(0), (CurvePoint{0, 0}));
    EXPECT_EQ(path.at(1), (CurvePoint{100, 100}));
    // Each point is reached at the share of the progress its chords take.
    const double a = std::hypot(50, 30), total = 2 * a + 100;
    const CurvePoint bend = path.at(a / total);
    EXPECT_NEAR(bend.x, 50, 1e-9);
    EXPECT_NEAR(bend.y, -30, 1e-9);
    const CurvePoint corner = path.at(2 * a / total);
    EXPECT_NEAR(corner.x, 100, 1e-9);
    EXPECT_NEAR(corner.y, 0, 1e-9);
    // Between points the curve bends smoothly rather than cutting straight.
    const CurvePoint q = path.at(a / total / 2);
    EXPECT_LT(q.y, -15);
}

TEST(CurvePath, TwoPointsAreAStraightLineWalkedEvenly)
{
    const CurvePath path({{10, 10}, {110, 60}});
    for (double t : {0.0, 0.25, 0.5, 0.9}) {
        const CurvePoint p = path.at(t);
        EXPECT_NEAR(p.x, 10 + 100 * t, 1e-9);
        EXPECT_NEAR(p.y, 10 + 50 * t, 1e-9);
    }
}

TEST(CurvePath, ATweenFliesAlongItWithScaleAlongsideAndFromPlaysItBackwards)
{
    Juggler juggler;
    Sprite s;
    s.setX(0);
    s.setY(0);
    bool shown = false;
    auto t = juggler.tween(s, 2.0, ease::cubicInOut);
    t->along(xOf(s), yOf(s), {{50, -30}, {100, 0}}).to(scaleOf(s), 0.5).onStart([&] { shown = true; });
    t->setDelay(0.5);
    juggler.advanceTime(0.5);
    EXPECT_TRUE(shown);
    juggler.advanceTime(1.0); // half-way through the flight: at the bend point, by symmetry
    EXPECT_NEAR(s.x(), 50, 1e-4);
    EXPECT_NEAR(s.y(), -30, 1e-4);
    EXPECT_NEAR(s.scale, 0.75, 1e-9);
    juggler.advanceTime(1.0);
    EXPECT_NEAR(s.x(), 100, 1e-9);
    EXPECT_NEAR(s.y(), 0, 1e-9);

    // From: starts at the destination at once and ends where it stood.
    auto back = juggler.tween(s, 1.0, ease::linear);
    back->alongFrom(xOf(s), yOf(s), {{150, 50}, {200, 0}});
    EXPECT_NEAR(s.x(), 200, 1e-9);
    juggler.advanceTime(1.0);
    EXPECT_NEAR(s.x(), 100, 1e-9);
    EXPECT_NEAR(s.y(), 0, 1e-9);
}
