/*
 * Checks the repeating Timer against a juggler whose clock the tests move in milliseconds: ticks,
 * completion, stop and reset, destruction, and order relative to delayed calls. A timer is built
 * on the juggler, given its callbacks and then started, and one advance may cover many of its
 * periods.
 */
#include "platform/anim/Juggler.h"
#include "platform/anim/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {
struct TimerFixture : ::testing::Test {
    Juggler juggler;
    std::vector<std::string> log;
    void ms(int n) { juggler.advanceTime(n / 1000.0); }
};
} // namespace

TEST_F(TimerFixture, TicksEveryDelayAndCompletesAfterItsRepeatCount)
{
    Timer t(juggler, 1000, 3);
    // The count has already gone up when the callback runs, so the first tick reads 1.
    t.onTimer([&] { log.push_back("tick " + std::to_string(t.currentCount())); });
    t.onTimerComplete([&] { log.push_back("complete"); });
    EXPECT_FALSE(t.running());
    t.start();
    ms(999);
    EXPECT_TRUE(log.empty());
    ms(1);
    EXPECT_EQ(log, (std::vector<std::string>{"tick 1"}));
    // Five more periods pass in one advance, but two ticks are left of the three; completion
    // follows the last tick.
    ms(5000);
    EXPECT_EQ(log, (std::vector<std::string>{"tick 1", "tick 2", "tick 3", "complete"}));
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 3);
}

TEST_F(TimerFixture, StopKeepsTheCountAndStartWaitsAWholeDelayAgainResetClearsIt)
{
    Timer t(juggler, 100);
    int ticks = 0;
    t.onTimer([&] { ++ticks; });
    t.start();
    // Ticks fall at 100 and 200 ms. The 50 ms already waited for the third is lost on stop, which
    // is why 99 ms after the new start there is still no tick.
    ms(250);
    EXPECT_EQ(ticks, 2);
    t.stop();
    ms(500);
    EXPECT_EQ(ticks, 2);
    t.start();
    ms(99);
    EXPECT_EQ(ticks, 2);
    ms(1);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(t.currentCount(), 3);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    EXPECT_FALSE(t.running());
}

TEST_F(TimerFixture, ATimerDestroyedInItsOwnTickOrWithItsOwnerTicksNoMore)
{
    auto t = std::make_unique<Timer>(juggler, 50, 2);
    bool completed = false;
    // The callback destroys the timer that is calling it, so after a tick the dispatch must not
    // rely on the Timer object still being there.
    t->onTimer([&] { t.reset(); });
    t->onTimerComplete([&] { completed = true; });
    t->start();
    // Long enough for both ticks and the completion, had the timer lived.
    ms(200);
    EXPECT_FALSE(t);
    EXPECT_FALSE(completed);

    int owner = 0, ticks = 0;
    // The owner is an int: its address serves as the key that disposeOwner is given later.
    Timer owned(juggler, 50, 0, &owner);
    owned.onTimer([&] { ++ticks; });
    owned.start();
    ms(50);
    Juggler::disposeOwner(&owner);
    ms(500);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(owned.running());
}

TEST_F(TimerFixture, TimersAndDelayedCallsShareOneOrder)
{
    Timer t(juggler, 30, 2);
    t.onTimer([&] { log.push_back("timer " + std::to_string(t.currentCount())); });
    t.start();
    juggler.delayCall(nullptr, 0.045, [&] { log.push_back("call"); });
    // A single advance covers due times 30, 45 and 60 ms. They must run by due time, not one timer
    // after the other.
    ms(100);
    EXPECT_EQ(log, (std::vector<std::string>{"timer 1", "call", "timer 2"}));
}

TEST_F(TimerFixture, ALongStallRunsEveryTickAndTheExitTimerStillFires)
{
    // Back from ten minutes in the background in one frame.
    Timer sound(juggler, 50);
    int ticks = 0;
    sound.onTimer([&] { ++ticks; });
    sound.start();
    Timer exitTimer(juggler, 600 * 1000, 1);
    bool exited = false;
    exitTimer.onTimerComplete([&] { exited = true; });
    exitTimer.start();
    double x = 0;
    juggler.tween(x, 1.0)->to(property(x), 5);
    // The tween ended long ago within this advance, while the exit timer is one second short of
    // its 600.
    ms(599 * 1000);
    EXPECT_FALSE(exited);
    ms(1000);
    EXPECT_TRUE(exited);
    // 600,000 ms at 50 ms a tick; a long frame drops none of them.
    EXPECT_EQ(ticks, 12000);
    EXPECT_DOUBLE_EQ(x, 5);
}
