/*
 * Checks single tweens by stepping a juggler's clock and reading sprite properties between steps:
 * easing, delays, repeats, reversal, pausing, and removal by target or owner. Most tests go
 * through moveX, which makes a tween the juggler already runs, and then set further options on it
 * before the first step. The log takes callback names where order matters. Values use linear
 * easing in most places, so an expected number is simply the share of the duration that has
 * passed.
 */
#include "platform/anim/Juggler.h"

#include "AnimTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
struct TweenFixture : ::testing::Test {
    Juggler juggler;
    Sprite s;
    std::vector<std::string> log;

    TweenPtr moveX(double to, double duration, Easing e = ease::linear)
    {
        auto t = juggler.tween(s, duration, e);
        // Gives the end value alone; the start is whatever x is when the tween begins, so a test
        // can move the sprite beforehand.
        t->to(xOf(s), to);
        return t;
    }
    // Advances in equal frames. Several short steps and one long step can give different
    // callbacks, since an update is reported per advance.
    void step(double dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            juggler.advanceTime(dt);
    }
};
} // namespace

TEST_F(TweenFixture, MovesWithTheEasingOverItsDurationAndThenLeaves)
{
    moveX(100, 1.0, ease::quadIn);
    step(0.25);
    // quadIn squares the progress: 0.25 * 0.25 * 100 = 6.25.
    EXPECT_NEAR(s.x(), 6.25, 1e-9);
    step(0.25);
    EXPECT_NEAR(s.x(), 25, 1e-9);
    step(0.5);
    EXPECT_NEAR(s.x(), 100, 1e-9);
    EXPECT_FALSE(juggler.containsTweens(&s));
    step(1.0);
    EXPECT_NEAR(s.x(), 100, 1e-9); // overshooting frames clamp to the end
}

TEST_F(TweenFixture, SeveralPropertiesThroughAccessorsAndFields)
{
    auto t = juggler.tween(s, 2.0, ease::linear);
    t->to(xOf(s), 10).to(yOf(s), -20).to(alphaOf(s), 0);
    step(1.0);
    EXPECT_NEAR(s.x(), 5, 1e-9);
    EXPECT_NEAR(s.y(), -10, 1e-5); // y goes through a float setter
    EXPECT_NEAR(s.alpha, 0.5, 1e-9);
}

TEST_F(TweenFixture, StartValuesAreReadWhenTheDelayEndsAndTheTweenCountsDuringItsDelay)
{
    auto t = moveX(100, 1.0);
    t->setDelay(0.5);
    step(0.3);
    EXPECT_TRUE(juggler.containsTweens(&s));
    EXPECT_FALSE(t->isStarted());
    s.setX(50); // moved by someone else while the tween waits
    // Ends the delay exactly, with no time left to move, so x is still the 50 that was read as the
    // start.
    step(0.2);
    EXPECT_TRUE(t->isStarted());
    EXPECT_NEAR(s.x(), 50, 1e-9);
    step(0.5);
    // Half-way from 50 to 100. A start read at creation would have given 50 here.
    EXPECT_NEAR(s.x(), 75, 1e-9);
}

TEST_F(TweenFixture, CallbacksRunInOrderWithTheirCounts)
{
    auto t = moveX(10, 0.3);
    t->setRepeatCount(2)
        .onStart([&] { log.push_back("start"); })
        .onUpdate([&] { log.push_back("update"); })
        .onRepeat([&] { log.push_back("repeat"); })
        .onComplete([&] { log.push_back("complete"); });
    // The first step, to 0.2 s, gives start and update. The second, to 0.4 s, crosses the end of
    // the 0.3 s cycle, so the repeat is reported ahead of that step's update.
    step(0.2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "repeat", "update"}));
    // At 0.6 s the second cycle ends; the last cycle reports completion instead of a repeat.
    step(0.2);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "update", "repeat", "update", "update", "complete"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "start"), 1);
}

TEST_F(TweenFixture, RepeatYoyoAndRepeatDelayTable)
{
    // 1 s cycles of 0 -> 100, three cycles, yoyo, 0.5 s between cycles.
    struct Case {
        double at;
        double x;
    };
    // From 1.0 to 1.5 s x rests at 100, then runs backward, so 1.75 s gives 75. From 2.5 to 3.0 s
    // it rests at 0, and the third cycle runs forward again. Times must ascend, because the loop
    // steps by the difference from the row before.
    const Case cases[] = {
        {0.5, 50}, {1.0, 100}, {1.25, 100}, {1.5, 100}, {1.75, 75}, {2.5, 0}, {2.9, 0}, {3.5, 50}, {4.0, 100},
    };
    auto t = moveX(100, 1.0);
    t->setRepeatCount(3).setYoyo(true).setRepeatDelay(0.5);
    // Three cycles of 1 s and two rests of 0.5 s: the repeat delay lies between cycles and does
    // not follow the last one.
    EXPECT_DOUBLE_EQ(t->totalLength(), 4.0);
    double now = 0;
    for (const Case& c : cases) {
        step(c.at - now);
        now = c.at;
        EXPECT_NEAR(s.x(), c.x, 1e-9) << "at " << c.at;
    }
    EXPECT_FALSE(juggler.containsTweens(&s));
}

TEST_F(TweenFixture, RepeatWithoutYoyoJumpsBackAndOneLongFrameCountsEveryRepeat)
{
    int repeats = 0;
    auto t = moveX(100, 1.0);
    t->setRepeatCount(0).onRepeat([&] { ++repeats; });
    step(0.5);
    EXPECT_NEAR(s.x(), 50, 1e-9);
    step(3.0); // lands half-way into the fourth cycle
    // The step goes from 0.5 s to 3.5 s and crosses the cycle ends at 1, 2 and 3 s.
    EXPECT_EQ(repeats, 3);
    EXPECT_NEAR(s.x(), 50, 1e-9);
    EXPECT_TRUE(juggler.containsTweens(&s));
}

TEST_F(TweenFixture, FromTweensWriteTheirStartAtOnceAndEndWhereThePropertyStood)
{
    s.alpha = 1;
    auto t = juggler.tween(s, 1.0, ease::linear);
    // The end of this tween is the alpha of 1 found at this moment, since from() overwrites the
    // property right away.
    t->from(alphaOf(s), 0).setDelay(0.5);
    EXPECT_DOUBLE_EQ(s.alpha, 0); // transparent while it waits for its delay
    // Spends the delay; the next step is the first to move alpha.
    step(0.5);
    step(0.5);
    EXPECT_NEAR(s.alpha, 0.5, 1e-9);
    step(0.5);
    EXPECT_NEAR(s.alpha, 1, 1e-9);

    auto u = juggler.tween(s, 1.0, ease::linear);
    u->fromTo(scaleOf(s), 2, 4);
    EXPECT_DOUBLE_EQ(s.scale, 2);
    step(0.25);
    // A quarter of the way from 2 to 4.
    EXPECT_NEAR(s.scale, 2.5, 1e-9);
}

TEST_F(TweenFixture, ReversePlaysBackFromWhereItStandsToItsStart)
{
    int completes = 0;
    s.setX(0);
    auto t = moveX(100, 1.0);
    t->onComplete([&] { ++completes; });
    step(1.0);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->isActive());
    // The finished tween has already left the juggler, so reversing must also put it back there.
    // It runs from 100 down to 0 and calls its completion a second time.
    t->reverse(); // a panel closing with its opening tween
    step(0.25);
    EXPECT_NEAR(s.x(), 75, 1e-9);
    EXPECT_TRUE(juggler.containsTweens(&s));
    step(1.0);
    EXPECT_NEAR(s.x(), 0, 1e-9);
    EXPECT_EQ(completes, 2);

    // Half-way through, reversed: returns over the time it had run.
    auto u = moveX(100, 1.0);
    step(0.4);
    // x is 40 here. The way back takes the 0.4 s already played, not the full second: 0.3 s leads
    // to 10 and another 0.1 s to 0.
    u->reverse();
    step(0.3);
    EXPECT_NEAR(s.x(), 10, 1e-9);
    step(0.1);
    EXPECT_NEAR(s.x(), 0, 1e-9);
    EXPECT_FALSE(u->isActive());
}

TEST_F(TweenFixture, StartsPausedAndPlaysWhenToldAndRestartRunsItAgain)
{
    auto t = moveX(100, 1.0);
    // A paused tween lets time pass without using it, yet still counts as one of its target's
    // tweens.
    t->setPaused(true);
    step(0.5);
    EXPECT_DOUBLE_EQ(s.x(), 0);
    EXPECT_TRUE(juggler.containsTweens(&s));
    t->play();
    step(0.5);
    EXPECT_NEAR(s.x(), 50, 1e-9);
    step(0.5);
    EXPECT_FALSE(t->isActive());
    s.setX(20);
    t->restart(); // reads its start values again
    step(0.5);
    // Half-way from the new start of 20 to 100. With the old start of 0 it would be 50.
    EXPECT_NEAR(s.x(), 60, 1e-9);
}

TEST_F(TweenFixture, RemoveAndCompleteByTarget)
{
    Sprite other;
    auto mine = moveX(100, 1.0);
    mine->onComplete([&] { log.push_back("mine"); });
    auto theirs = juggler.tween(other, 1.0, ease::linear);
    theirs->to(xOf(other), 100).onComplete([&] { log.push_back("theirs"); });
    auto waiting = moveX(300, 1.0);
    // Five seconds of delay keep this tween from starting within the test's own steps; it is there
    // to be completed while still waiting.
    waiting->setDelay(5).onStart([&] { log.push_back("start"); }).onComplete([&] { log.push_back("waiting"); });
    step(0.5);

    juggler.completeTweens(&s);
    // Both of the target's tweens jump to their end in the order they were made, the one still in its
    // delay starting first.
    EXPECT_EQ(log, (std::vector<std::string>{"mine", "start", "waiting"}));
    // Both tweens write x, so the value of the later one stands.
    EXPECT_NEAR(s.x(), 300, 1e-9);
    EXPECT_FALSE(juggler.containsTweens(&s));
    EXPECT_TRUE(juggler.containsTweens(&other));

    juggler.removeTweens(&other);
    EXPECT_FALSE(juggler.containsTweens(&other));
    step(1.0);
    // Half-way, where the step before the removal left it.
    EXPECT_NEAR(other.x(), 50, 1e-9);
    EXPECT_EQ(log.size(), 3u); // removal runs no callback
}

TEST_F(TweenFixture, CompletingAnEndlessTweenEndsItsPresentCycle)
{
    auto t = moveX(100, 1.0);
    t->setRepeatCount(0).setYoyo(true);
    step(1.5); // in the second, backward cycle
    juggler.completeTweens(&s);
    // The second cycle runs from 100 back to 0, so its end is 0. An endless tween has no last
    // cycle to jump to, and the present one stands in for it.
    EXPECT_NEAR(s.x(), 0, 1e-9);
    EXPECT_FALSE(juggler.containsTweens(&s));
}

TEST_F(TweenFixture, DisposingTheOwnerCancelsEveryTweenAndCallbackOfIt)
{
    auto t = moveX(100, 1.0);
    t->onComplete([&] { log.push_back("complete"); });
    auto d = juggler.delayCall(&s, 0.5, [&] { log.push_back("call"); });
    Sprite label;
    auto other = juggler.tween(label, 1.0);
    // Setting the owner ties the tween to s for disposal, while its target is still the label, by
    // which containsTweens finds it.
    other->to(alphaOf(label), 0).setOwner(&s); // a tween of a child, owned by the view
    step(0.2);
    Juggler::disposeOwner(&s);
    EXPECT_FALSE(juggler.containsTweens(&s));
    EXPECT_FALSE(juggler.containsTweens(&label));
    EXPECT_FALSE(d->isActive());
    step(2.0);
    EXPECT_TRUE(log.empty());
    // x keeps the value from the 0.2 s that were played.
    EXPECT_NEAR(s.x(), 20, 1e-9);
}

TEST_F(TweenFixture, ATargetHeldBySharedPointerIsNeverWrittenOnceGone)
{
    auto shared = std::make_shared<Sprite>();
    bool completed = false;
    // The tween is given the shared pointer itself, which lets it notice that the sprite is gone.
    // It must not keep the sprite alive, or the tween would go on and complete.
    auto t = juggler.tween(shared, 1.0);
    t->to(xOf(*shared), 100).onComplete([&] { completed = true; });
    EXPECT_TRUE(juggler.containsTweens(shared.get()));
    shared.reset(); // destroyed without anyone cancelling its tweens
    // A full duration, enough to complete the tween if its target still existed.
    step(1.0);
    EXPECT_FALSE(completed);
    // The dead target's tween is also dropped from the list, not merely skipped.
    EXPECT_EQ(juggler.activeCount(), 0u);
}

TEST_F(TweenFixture, CallbacksMayAddAndRemoveTweensDuringAnAdvance)
{
    Sprite a, b, c;
    // ta has to be made before tb: the callback below relies on ta being advanced first, with tb
    // still to come in the same step.
    auto ta = juggler.tween(a, 0.5, ease::linear);
    auto tb = juggler.tween(b, 1.0, ease::linear);
    tb->to(xOf(b), 100);
    ta->to(xOf(a), 100).onComplete([&] {
        juggler.removeTweens(&b);           // one later in the list, not yet advanced this step
        auto tc = juggler.tween(c, 1.0, ease::linear);
        tc->to(xOf(c), 100);                // added now, moves from the next step on
        juggler.tween(a, 1.0, ease::linear)->to(yOf(a), 10);
    });
    step(0.5);
    EXPECT_NEAR(b.x(), 0, 1e-9);
    EXPECT_NEAR(c.x(), 0, 1e-9);
    // The first tween of a has ended; what is found here is the y tween added by its callback.
    EXPECT_TRUE(juggler.containsTweens(&a));
    // The added tweens take none of the earlier step, so this one brings them exactly half-way.
    step(0.5);
    EXPECT_NEAR(c.x(), 50, 1e-9);
    EXPECT_NEAR(a.y(), 5, 1e-5);
    EXPECT_FALSE(juggler.containsTweens(&b));

    // A tween that kills itself from its update stops there.
    int updates = 0;
    auto self = juggler.tween(b, 1.0);
    self->to(xOf(b), 1).onUpdate([&] {
        ++updates;
        self->kill();
    });
    // Three steps would give three updates if the kill did not take effect at once.
    step(0.1, 3);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenFixture, AZeroLengthTweenEndsAtTheFirstAdvance)
{
    bool done = false;
    auto t = moveX(40, 0);
    t->onComplete([&] { done = true; });
    EXPECT_FALSE(done);
    // Even an advance of no time at all ends it. Making the tween does not, which leaves room to
    // attach callbacks first.
    step(0.0);
    EXPECT_TRUE(done);
    EXPECT_DOUBLE_EQ(s.x(), 40);
}
