/*
 * Checks a queue of callbacks that can be run step by step, all at once, on a timer or by events.
 * A step leaves the queue when it is taken to run, and the completion callback follows once the
 * queue has run dry through execution, not through clearing. Steps and completions write to one
 * shared log, so a single comparison proves both what ran and in which order. Time passes only
 * when a test advances the juggler.
 */
#include "core/utils/ActionsQueue.h"

#include "platform/anim/Juggler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using core::ActionsQueue;
using platform::Value;

namespace {
struct ActionsQueueFixture : ::testing::Test {
    // Each test's queue is a local that refers to this juggler, so the juggler outlives it.
    platform::Juggler juggler;
    std::vector<std::string> log;
    auto note(std::string what)
    {
        // The string is moved into the closure, so the callback can outlast the call; it also
        // keeps this, so it must not outlive the fixture.
        return [this, what = std::move(what)] { log.push_back(what); };
    }
};
} // namespace

TEST_F(ActionsQueueFixture, ExecuteFirstRunsOneStepAndNotesTheNextBeforeItRuns)
{
    ActionsQueue q([&] { log.push_back("complete"); }, juggler);
    ActionsQueue::ActionId seenNext = 0;
    const auto a = q.pushAction([&] {
        // Read from inside the running step: the queue already points to b, so a step can find out
        // what follows it.
        seenNext = q.nextAction();
        log.push_back("a");
    });
    const auto b = q.pushAction(note("b"));
    q.pushAction([] { return 7; });
    q.executeFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(seenNext, b);
    EXPECT_EQ(q.nextAction(), b);
    EXPECT_EQ(q.lastCalledAction(), a);
    EXPECT_EQ(q.actionsNo(), 2);
    q.executeNext();
    EXPECT_EQ(q.executeNext(), Value(7)); // the step's result comes back
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "complete"}));
    // An id of 0 means there is no next step.
    EXPECT_EQ(q.nextAction(), 0u);
    // On an empty queue nothing runs and no completion is called.
    EXPECT_TRUE(q.executeNext().isUndefined());
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ActionsQueueFixture, OnDemandStepsHandTheNextOnAndCompletionComesAfterTheLastHasReturned)
{
    ActionsQueue q([&] { log.push_back("complete"); }, juggler);
    q.pushAction([&] {
        log.push_back("goal shown");
        // next() is passed on as a callable that runs the following step when the juggler calls it
        // half a second later.
        juggler.delayCall(&q, 0.5, q.next()); // a step done later, by a delayed call
    });
    q.pushAction([&] {
        log.push_back("last begins");
        log.push_back("last returns");
    });
    q.executeFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"goal shown"}));
    juggler.advanceTime(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"goal shown", "last begins", "last returns", "complete"}));
}

TEST_F(ActionsQueueFixture, AStepThatRunsTheLastFromInsideItselfGetsOneCompletion)
{
    int completions = 0;
    ActionsQueue q([&] { ++completions; }, juggler);
    q.pushAction([&] {
        log.push_back("outer begins");
        // The inner step empties the queue while the outer one is still running, so both levels
        // find it dry when they return; completion must still come just once.
        q.executeNext();
        log.push_back("outer returns");
    });
    q.pushAction(note("inner"));
    q.executeFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins", "inner", "outer returns"}));
    EXPECT_EQ(completions, 1);
}

TEST_F(ActionsQueueFixture, ClearingMidSequenceCallsNoCompletionAndALaterNextDoesNothing)
{
    ActionsQueue q([&] { log.push_back("complete"); }, juggler);
    q.pushAction(note("1"));
    q.pushAction(note("2"));
    q.executeFirst();
    // Clearing empties the queue without counting as running dry, and the executeNext() below then
    // finds nothing to run or complete.
    q.clearActions();
    q.executeNext();
    EXPECT_EQ(log, (std::vector<std::string>{"1"}));
    // A dry queue can be filled and run again; the callback stayed.
    q.pushAction(note("3"));
    q.executeFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"1", "3", "complete"}));
}

TEST_F(ActionsQueueFixture, QueueEditing)
{
    // With an empty callback, running dry has nothing to call.
    ActionsQueue q({}, juggler);
    q.pushAction(note("b"));
    q.pushAction(note("c"));
    q.unshiftAction(note("a"));
    q.pushAction(note("d"));
    ASSERT_TRUE(q.popAction());  // d
    q.reverseActions();          // c b a
    // The step is handed over without being run, so the test calls its function itself.
    auto first = q.shiftAction(); // c
    ASSERT_TRUE(first);
    first->func();
    q.executeLast();   // a
    q.executeAction(5); // outside the queue: takes nothing
    EXPECT_EQ(q.actionsNo(), 1);
    q.executeAction(0); // b
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_FALSE(q.popAction());
    EXPECT_FALSE(q.shiftAction());
}

TEST_F(ActionsQueueFixture, InstantExecutionRunsStepsQueuedByRunningSteps)
{
    ActionsQueue q({}, juggler);
    q.pushAction([&] {
        log.push_back("1");
        // Lands behind step 2 and is still run, so the loop goes on until the queue is empty and
        // not for the number of steps it began with.
        q.pushAction(note("added"));
    });
    q.pushAction(note("2"));
    q.instantExecution(note("complete"));
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "added", "complete"}));
}

TEST_F(ActionsQueueFixture, DelayedExecutionRunsOneStepPerTickCountedWhenCalled)
{
    ActionsQueue q({}, juggler);
    std::vector<double> at;
    for (int i = 0; i < 3; ++i)
        q.pushAction([&] { at.push_back(juggler.elapsedTime()); });
    // Fixes the number of ticks at the three steps queued so far.
    q.delayedExecution(0.5, note("complete"));
    q.pushAction(note("late")); // not counted: stays queued
    // About 3.3 s in all, enough for six ticks of 0.5 s, so the late step would have run had it
    // been counted.
    for (int i = 0; i < 100; ++i)
        juggler.advanceTime(0.033);
    ASSERT_EQ(at.size(), 3u);
    // Frames of 0.033 s do not land on 0.5 (15 make 0.495, 16 make 0.528), so elapsedTime() inside
    // the callback must give the moment the call was due, not the end of the frame.
    EXPECT_NEAR(at[0], 0.5, 1e-9);
    EXPECT_NEAR(at[1], 1.0, 1e-9);
    EXPECT_NEAR(at[2], 1.5, 1e-9);
    EXPECT_EQ(q.actionsNo(), 1);
    EXPECT_TRUE(log.empty()); // the late step kept the queue from running dry
}

TEST_F(ActionsQueueFixture, DestroyStopsItsTimerSoNoTickReachesAFreedQueue)
{
    // Held by pointer so that the test can free the queue while the juggler lives on.
    auto q = std::make_unique<ActionsQueue>(ActionsQueue::Callback{}, juggler);
    q->pushAction(note("1"));
    q->pushAction(note("2"));
    q->delayedExecution(0.1);
    // One tick runs step 1 and leaves step 2 queued, so the timer is still active when destroy()
    // is called.
    juggler.advanceTime(0.1);
    q->destroy();
    EXPECT_EQ(q->actionsNo(), 0);
    EXPECT_EQ(juggler.activeCount(), 0u); // the timer went with destroy, not only with the queue
    q.reset();
    juggler.advanceTime(1.0); // would run the freed queue's executeFirst
    EXPECT_EQ(log, (std::vector<std::string>{"1"}));
}

TEST_F(ActionsQueueFixture, EventExecutionRunsOneNowAndOnePerEventUntilDry)
{
    platform::EventDispatcher source;
    ActionsQueue q({}, juggler);
    q.pushAction(note("1"));
    q.pushAction(note("2"));
    // The first step runs within this call, and each later one waits for a panelClosed event.
    q.eventExecution(source, "panelClosed", note("complete"));
    EXPECT_EQ(log, (std::vector<std::string>{"1"}));
    source.dispatchEventWith("other");
    source.dispatchEventWith("panelClosed");
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "complete"}));
    // The listener is removed as soon as the last step has run, with no further event needed.
    EXPECT_FALSE(source.hasEventListener("panelClosed"));
    q.pushAction(note("3"));
    source.dispatchEventWith("panelClosed"); // the binding went when the queue ran dry
    EXPECT_EQ(q.actionsNo(), 1);
}
