/*
 * Exercises the scheduler for delayed calls, tweens and per-frame tickers by advancing its time by
 * hand. Callbacks append to a log or a list, and the tests compare what ran, in which order and at
 * what time. Much of this concerns a single long advance, within which work must still happen in
 * order of due time. The rest covers the ways work ends: by count, by cancelling, through its
 * owner or by a purge.
 */
#include "platform/anim/Juggler.h"
#include "platform/anim/ManualClock.h"

#include "AnimTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
struct JugglerFixture : ::testing::Test {
    Juggler juggler;
    std::vector<std::string> log;
    // Only the address matters: it identifies who made a call, and the value is not used.
    int owner = 0;

    // The returned callback holds its own copy of the text, so it can run long after note()
    // returns. It reaches the log through this.
    auto note(std::string what)
    {
        return [this, what = std::move(what)] { log.push_back(what); };
    }
};
} // namespace

// Calls are made out of order on purpose. The two due at 0.3 tie, and the one made first runs
// first.
TEST_F(JugglerFixture, DueCallsRunByDueTimeThenByMakingWithinOneLongFrame)
{
    juggler.delayCall(&owner, 0.3, note("c@0.3"));
    juggler.delayCall(&owner, 0.1, note("a@0.1"));
    juggler.delayCall(&owner, 0.3, note("d@0.3"));
    juggler.delayCall(&owner, 0.2, note("b@0.2"));
    juggler.delayCall(&owner, 0.9, note("late"));
    juggler.advanceTime(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0.1", "b@0.2", "c@0.3", "d@0.3"}));
    // 0.5 + 0.4 reaches the due time 0.9 itself, so a call due exactly at the end of an advance
    // runs in it.
    juggler.advanceTime(0.4);
    EXPECT_EQ(log.back(), "late");
}

// One advance of 1.0 must behave like many small ones. At 0.2 the tween is half-way through its
// 0.4, so x is 50; the nested call then runs at 0.2 + 0.1 = 0.3, and the tween finishes at 0.4,
// before the call at 0.5.
TEST_F(JugglerFixture, EachCallSeesTheTimeItWasDueAndTweensBroughtUpToIt)
{
    Sprite s;
    juggler.tween(s, 0.4, ease::linear)->to(xOf(s), 100).onComplete(note("tween done"));
    std::vector<double> seen;
    juggler.delayCall(&owner, 0.2, [&] {
        seen.push_back(juggler.elapsedTime());
        seen.push_back(s.x());
        // Made during the advance and due within it: runs in it, at its own time.
        juggler.delayCall(&owner, 0.1, [&] { seen.push_back(juggler.elapsedTime()); });
    });
    juggler.delayCall(&owner, 0.5, note("call at 0.5"));
    juggler.advanceTime(1.0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.2, 1e-9);
    EXPECT_NEAR(seen[1], 50, 1e-9);
    EXPECT_NEAR(seen[2], 0.3, 1e-9);
    EXPECT_EQ(log, (std::vector<std::string>{"tween done", "call at 0.5"}));
}

// A call that renews itself with no delay would keep a single advance running forever if it were
// due in the same one. Waiting for the next advance gives one run per frame.
TEST_F(JugglerFixture, ACallMadeForNowFromACallRunsAtTheNextAdvance)
{
    // The lambda refers to the variable again by reference, so it can pass itself on; the variable
    // must outlive both advances.
    std::function<void()> again = [&] {
        log.push_back("run");
        juggler.delayCall(&owner, 0, again);
    };
    juggler.delayCall(&owner, 0, again);
    juggler.advanceTime(0.033);
    EXPECT_EQ(log.size(), 1u);
    juggler.advanceTime(0.033);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(JugglerFixture, RepeatingCallsAndCancelling)
{
    // The last argument is the number of runs, and 0 means no limit. The ticks fall at 0.25, 0.5
    // and 0.75 and then stop, though a fourth would fit at 1.0; the beats fall at 0.5 and 1.0.
    auto d = juggler.delayCall(&owner, 0.25, note("tick"), 3);
    auto forever = juggler.delayCall(&owner, 0.5, note("beat"), 0);
    juggler.advanceTime(1.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "tick"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "beat"), 2);
    EXPECT_FALSE(d->isActive());
    EXPECT_EQ(d->currentCount(), 3);
    forever->cancel();
    juggler.advanceTime(1.0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "beat"), 2);
    // A call that has used up its count and one that was cancelled both leave the juggler.
    EXPECT_EQ(juggler.activeCount(), 0u);
}

TEST_F(JugglerFixture, ACallCancelledByAnEarlierCallInTheSameFrameNeverRuns)
{
    // Declared first because the earlier callback captures it by reference; it is filled in before
    // any time passes. Both calls are due within the one advance, so the due list cannot be fixed
    // at its start.
    DelayedCallPtr second;
    juggler.delayCall(&owner, 0.1, [&] { second->cancel(); });
    second = juggler.delayCall(&owner, 0.2, note("second"));
    juggler.advanceTime(0.5);
    EXPECT_TRUE(log.empty());
}

TEST_F(JugglerFixture, OwnersCancelTheirCallsInEveryJugglerAndGuardedOwnersThatAreGoneAreSkipped)
{
    Juggler other;
    int viewA = 0, viewB = 0;
    juggler.delayCall(&viewA, 0.1, note("a"));
    other.delayCall(&viewA, 0.1, note("a elsewhere"));
    juggler.delayCall(&viewB, 0.1, note("b"));
    EXPECT_TRUE(juggler.containsDelayedCalls(&viewA));
    // A static call without a juggler: it cancels the owner's calls in both jugglers, while
    // viewB's call stays.
    Juggler::disposeOwner(&viewA);
    EXPECT_FALSE(juggler.containsDelayedCalls(&viewA));
    auto shared = std::make_shared<int>(1);
    // Passing the shared pointer itself, not an address, ties the call to the owner's lifetime.
    // After the reset below no owner is left, so the call is skipped without being cancelled.
    juggler.delayCall(shared, 0.1, note("gone"));
    shared.reset();
    juggler.advanceTime(0.2);
    other.advanceTime(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}

TEST_F(JugglerFixture, SyncFollowsAManualClock)
{
    ManualClock clock;
    juggler.delayCall(&owner, 0.1, note("due"));
    juggler.sync(clock); // the first reading only sets the origin
    // 99 ms stays just short of the due time of 0.1 s, and the next millisecond reaches it.
    clock.advanceMs(99);
    juggler.sync(clock);
    EXPECT_TRUE(log.empty());
    clock.advanceMs(1);
    juggler.sync(clock);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_NEAR(juggler.elapsedTime(), 0.1, 1e-9);
    for (int i = 0; i < 1000; ++i)
        clock.advanceMs(33);
    // 100 ms plus 1000 steps of 33 ms is 33.1 s. The comparison allows only a few units in the
    // last place, so rounding errors must not pile up over the steps.
    EXPECT_DOUBLE_EQ(clock.now(), 33.1);
}

TEST_F(JugglerFixture, PurgeDropsEverythingWithoutCallbacks)
{
    Sprite s;
    juggler.tween(s, 1.0)->to(xOf(s), 10).onComplete(note("tween"));
    juggler.delayCall(&owner, 0.1, note("call"));
    juggler.purge();
    // 2.0 lies past both the tween's end and the call's due time, so either would have logged had
    // it survived.
    juggler.advanceTime(2.0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(juggler.activeCount(), 0u);
}

TEST_F(JugglerFixture, TickersRunEveryAdvanceAreNoTweensAndEndWithTheirOwner)
{
    Sprite clip;
    double played = 0;
    // The callback receives the length of each advance, so played sums 0.1 and 0.2 to 0.3.
    auto ticker = juggler.onEachFrame(clip, [&](double dt) { played += dt; });
    juggler.advanceTime(0.1);
    juggler.advanceTime(0.2);
    EXPECT_NEAR(played, 0.3, 1e-9);
    EXPECT_FALSE(juggler.containsTweens(&clip));
    juggler.removeTweens(&clip); // a frame clip keeps playing when its tweens are stopped
    juggler.advanceTime(0.1);
    EXPECT_NEAR(played, 0.4, 1e-9);
    // Disposing of the owner does end the ticker, unlike removeTweens: the next advance adds
    // nothing and the handle reports itself inactive.
    Juggler::disposeOwner(&clip);
    juggler.advanceTime(0.1);
    EXPECT_NEAR(played, 0.4, 1e-9);
    EXPECT_FALSE(ticker->isActive());
}
