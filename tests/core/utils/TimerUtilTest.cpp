/*
 * Checks TimerUtil's deferred calls in manual time, so no test waits on a real clock. A call goes
 * in through callLater, moving the clock and syncing the juggler lets a 33 ms period run out, and
 * the flush then writes to the log that the tests compare. TimerUtil is used through static
 * functions, so the fixture hands in its own juggler before each test and releases it afterwards.
 */
#include "core/utils/TimerUtil.h"

#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using core::TimerUtil;

namespace {
struct TimerUtilFixture : ::testing::Test {
    platform::Juggler juggler;
    platform::ManualClock clock;
    std::vector<std::string> log;

    void SetUp() override
    {
        TimerUtil::useJuggler(juggler);
        juggler.sync(clock);
    }
    // The juggler is a fixture member and dies after TearDown, so TimerUtil has to let go of it
    // here.
    void TearDown() override { TimerUtil::release(); }
    void ms(int n)
    {
        clock.advanceMs(n);
        juggler.sync(clock);
    }
    auto note(std::string what)
    {
        return [this, what = std::move(what)] { log.push_back(what); };
    }
};
} // namespace

TEST_F(TimerUtilFixture, CallsQueuedWithinOnePeriodRunTogetherAtTheNextTickThenTheTimerStops)
{
    TimerUtil::callLater(note("first"));
    ms(10);
    TimerUtil::callLater(note("second"));
    ms(22);
    EXPECT_TRUE(log.empty());
    ms(1); // 33 ms after the first call
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(juggler.containsDelayedCalls(nullptr)); // the timer stopped

    // Queued while stopped: one whole period later.
    ms(100);
    // The 100 idle ms earn no credit: queued at 133 ms, this is still waiting at 165 and runs at
    // 166.
    TimerUtil::callLater(note("third"));
    ms(32);
    EXPECT_EQ(log.size(), 2u);
    ms(1);
    EXPECT_EQ(log.back(), "third");
}

TEST_F(TimerUtilFixture, ACallQueuedByARunningCallJoinsTheSameFlush)
{
    TimerUtil::callLater([&] {
        log.push_back("outer");
        // Queued in mid-flush, this lands behind "after", which was already waiting, yet needs no
        // second tick.
        TimerUtil::callLater(note("inner"));
    });
    TimerUtil::callLater(note("after"));
    ms(33);
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "after", "inner"}));
    EXPECT_EQ(TimerUtil::pendingCalls(), 0u);
}

TEST_F(TimerUtilFixture, CancelDropsOnlyThatCallAndIdsCountFromZero)
{
    const uint32_t a = TimerUtil::callLater(note("a"));
    const uint32_t b = TimerUtil::callLater(note("b"));
    // If other tests ran earlier in this process, getting 0 relies on the count restarting between
    // release and useJuggler.
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(b, 1u);
    TimerUtil::cancelCall(a);
    ms(33);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    TimerUtil::cancelCall(b); // already run: nothing happens
    const uint32_t c = TimerUtil::callLater(note("c"));
    // Ids keep counting after a flush empties the queue, so a stale id such as b cannot cancel a
    // newer call.
    EXPECT_EQ(c, 2u);
    ms(33);
    EXPECT_EQ(log.back(), "c");
}

TEST_F(TimerUtilFixture, AFailingCallStopsTheFlushAndTheRestRunAtTheNextTick)
{
    TimerUtil::callLater([] { throw std::runtime_error("load step failed"); });
    TimerUtil::callLater(note("behind"));
    EXPECT_THROW(ms(33), std::runtime_error);
    EXPECT_TRUE(log.empty());
    // The call that threw is already off the queue; only "behind" is left, so the failure is not
    // repeated.
    EXPECT_EQ(TimerUtil::pendingCalls(), 1u);
    ms(33);
    EXPECT_EQ(log, (std::vector<std::string>{"behind"}));
}

TEST_F(TimerUtilFixture, ACallOfADisposedOwnerNeverRuns)
{
    // Only the address matters: it is the owner key that callLater and disposeOwner share.
    int view = 0;
    TimerUtil::callLater(note("view"), &view);
    TimerUtil::callLater(note("app"));
    platform::Juggler::disposeOwner(&view);
    ms(33);
    EXPECT_EQ(log, (std::vector<std::string>{"app"}));
}

// The flush's owner goes (release) and the next one hands in its juggler: nothing queued before
// runs there, and its own calls run on its own clock.
TEST_F(TimerUtilFixture, CallsQueuedBeforeAReleaseNeverRunOnTheNextJuggler)
{
    TimerUtil::callLater(note("before"));
    TimerUtil::release();
    EXPECT_EQ(TimerUtil::pendingCalls(), 0u);
    ms(100);
    platform::Juggler next;
    TimerUtil::useJuggler(next);
    TimerUtil::callLater(note("after"));
    next.advanceTime(0.1);
    juggler.advanceTime(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"after"}));
    TimerUtil::release(); // before next goes
}
