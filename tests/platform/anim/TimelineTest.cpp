/*
 * Checks how a timeline plays legs, groups, pauses and calls one after another, by moving the
 * clock by hand and reading the sprite after each move. The tweens are made with Tween::create,
 * apart from the juggler, and take part once they are appended to a timeline that the juggler
 * runs. Callbacks write into the fixture's log, so a test can compare which ones ran and in what
 * order. No real time passes: the argument of advanceTime is the number of seconds gone by.
 */
#include "platform/anim/Juggler.h"

#include "AnimTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
struct TimelineFixture : ::testing::Test {
    Juggler juggler;
    Sprite s;
    std::vector<std::string> log;

    TweenPtr leg(Property p, double to, double duration)
    {
        auto t = Tween::create(s, duration, ease::linear);
        t->to(p, to);
        return t;
    }
};
} // namespace

TEST_F(TimelineFixture, LegsPlayInSequenceEachFromWhereThePreviousEnded)
{
    auto tl = juggler.timeline(s);
    // The second leg names just its end, 0. Its start has to be read when it begins, at x = 100;
    // read at append time it would be 0 and x would not move during that leg.
    tl->append(leg(xOf(s), 100, 1.0)).append(leg(xOf(s), 0, 0.5)).onComplete([&] { log.push_back("done"); });
    juggler.advanceTime(0.5);
    EXPECT_NEAR(s.x(), 50, 1e-9);
    juggler.advanceTime(0.75); // 0.25 into the second leg
    EXPECT_NEAR(s.x(), 50, 1e-9);
    EXPECT_EQ(tl->currentLeg(), 1u);
    EXPECT_TRUE(juggler.containsTweens(&s));
    juggler.advanceTime(0.25);
    EXPECT_NEAR(s.x(), 0, 1e-9);
    EXPECT_EQ(log, (std::vector<std::string>{"done"}));
    EXPECT_FALSE(juggler.containsTweens(&s));
}

TEST_F(TimelineFixture, GroupsPauseAndCallsAndLegsAppendedWhileItPlays)
{
    auto tl = juggler.timeline(s);
    tl->setDelay(0.5);
    tl->appendGroup({leg(xOf(s), 10, 0.2), leg(alphaOf(s), 0, 0.4)})
        .appendDelay(0.3)
        .appendCall([&] { log.push_back("call"); });
    // The 0.5 s delay is used up first; the 0.2 s left over ends the x tween and brings the 0.4 s
    // alpha tween half-way.
    juggler.advanceTime(0.5 + 0.2);
    EXPECT_NEAR(s.x(), 10, 1e-9);
    EXPECT_NEAR(s.alpha, 0.5, 1e-9);
    EXPECT_EQ(tl->currentLeg(), 0u); // the group lasts as long as its longest tween
    // The first 0.2 s ends the group, the second goes into the 0.3 s pause, which counts as a leg
    // of its own.
    juggler.advanceTime(0.2 + 0.2);
    EXPECT_EQ(tl->currentLeg(), 1u);
    // A movement still playing takes a new leg at its end.
    tl->append(leg(yOf(s), 78, 0.12));
    // This uses up the pause exactly. The call takes no time, so it runs in the same advance and y
    // stands at its start.
    juggler.advanceTime(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"call"}));
    EXPECT_NEAR(s.y(), 0, 1e-5);
    juggler.advanceTime(0.12);
    EXPECT_NEAR(s.y(), 78, 1e-4);
    EXPECT_TRUE(tl->isComplete());
}

TEST_F(TimelineFixture, RepeatsWithARepeatDelayAndYoyoLegsForEver)
{
    // A pulse: 0 -> 0.2 and back five more times (1.2 s), then 3 s of rest, for ever.
    double brightness = 0;
    // The target is s although the value written is a local double, so containsTweens(&s) finds
    // the pulse.
    auto pulse = Tween::create(s, 0.2, ease::linear);
    pulse->to(property(brightness), 0.2).setRepeatCount(6).setYoyo(true);
    int runs = 0;
    auto tl = juggler.timeline(s);
    // A repeat count of 0 means without end.
    tl->append(pulse).setRepeatCount(0).setRepeatDelay(3.0).onRepeat([&] { ++runs; });
    juggler.advanceTime(0.1);
    EXPECT_NEAR(brightness, 0.1, 1e-9);
    juggler.advanceTime(0.1);
    EXPECT_NEAR(brightness, 0.2, 1e-9);
    juggler.advanceTime(1.0); // end of the six legs
    EXPECT_NEAR(brightness, 0.0, 1e-9);
    // The repeat is counted when a run ends, before the 3 s rest has passed.
    EXPECT_EQ(runs, 1);
    juggler.advanceTime(2.9);
    EXPECT_NEAR(brightness, 0.0, 1e-9);
    juggler.advanceTime(0.2); // 0.1 into the second run
    EXPECT_NEAR(brightness, 0.1, 1e-9);
    EXPECT_TRUE(juggler.containsTweens(&s));
    tl->kill();
    EXPECT_FALSE(juggler.containsTweens(&s));
}

TEST_F(TimelineFixture, CompletingRunsTheLegsLeftAndAppendedTweensReadTheirStartOnEachRun)
{
    auto tl = juggler.timeline(s);
    tl->append(leg(yOf(s), -10, 0.2))
        .append(leg(xOf(s), 5, 0.1))
        .appendCall([&] { log.push_back("call"); })
        .append(leg(yOf(s), 0, 0.2))
        .onComplete([&] { log.push_back("done"); });
    juggler.advanceTime(0.1);
    // At this point y is half-way to -10. The remaining legs run in order, so the last one starts
    // from -10 and ends at 0.
    juggler.completeTweens(&s);
    EXPECT_NEAR(s.y(), 0, 1e-6);
    EXPECT_NEAR(s.x(), 5, 1e-9);
    EXPECT_EQ(log, (std::vector<std::string>{"call", "done"}));
    EXPECT_FALSE(juggler.containsTweens(&s));
}

TEST_F(TimelineFixture, DisposingTheOwnerStopsTheTimelineAndItsLegCallbacks)
{
    auto first = leg(xOf(s), 100, 1.0);
    first->onComplete([&] { log.push_back("leg"); });
    auto tl = juggler.timeline(s);
    tl->append(first).appendCall([&] { log.push_back("call"); });
    juggler.advanceTime(0.5);
    Juggler::disposeOwner(&s);
    juggler.advanceTime(2.0);
    EXPECT_TRUE(log.empty());
    // Disposing leaves x where the last advance put it; it neither jumps to the end nor goes back.
    EXPECT_NEAR(s.x(), 50, 1e-9);
}
