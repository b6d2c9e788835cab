/*
 * Pins down what EventDispatcher does when a listener adds, removes, stops or destroys something
 * in the middle of a dispatch, and how owners and event types select listeners. An owner is just
 * an address used as a key, so the tests pass pointers to local ints.
 */
#include "platform/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::Event;
using platform::EventDispatcher;

namespace {
struct ScoreLike : Event {
    ScoreLike(int p) : Event("score"), points(p) {}
    int points;
};
} // namespace

TEST(EventDispatcher, ListenersAddedOrRemovedDuringADispatch)
{
    EventDispatcher d;
    std::vector<int> order;
    int owner2 = 0;
    d.addEventListener("t", [&](Event&) {
        order.push_back(1);
        d.removeEventListener("t", &owner2);                            // removed: does not run now
        d.addEventListener("t", [&](Event&) { order.push_back(3); }); // added: runs next time
    });
    d.addEventListener("t", [&](Event&) { order.push_back(2); }, &owner2);
    d.dispatchEventWith("t");
    EXPECT_EQ(order, (std::vector<int>{1}));
    order.clear();
    // This run also adds a second copy of listener 3, which again has to wait, so 3 appears once
    // and not twice.
    d.dispatchEventWith("t");
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(EventDispatcher, RemovalByOwnerAndTypedHandlers)
{
    EventDispatcher d;
    int got = 0;
    int owner = 0;
    d.on<ScoreLike>("score", &owner, [&](ScoreLike& e) { got += e.points; });
    ScoreLike e(5);
    d.dispatchEvent(e);
    d.dispatchEventWith("score"); // a plain event of the type is not a ScoreLike
    // The typed dispatch adds 5 and the plain one adds nothing, since the handler is skipped for
    // an event of another class.
    EXPECT_EQ(got, 5);
    EXPECT_TRUE(d.hasEventListener("score", &owner));
    d.removeListenersOf(&owner);
    EXPECT_FALSE(d.hasEventListener("score"));
    EXPECT_EQ(e.target(), &d);
}

TEST(EventDispatcher, StopImmediatePropagationAndSelfDestruction)
{
    auto d = std::make_unique<EventDispatcher>();
    int runs = 0;
    d->addEventListener("t", [&](Event& e) { ++runs; e.stopImmediatePropagation(); });
    d->addEventListener("t", [&](Event&) { ++runs; });
    EXPECT_FALSE(d->dispatchEventWith("t"));
    EXPECT_EQ(runs, 1);

    // d becomes null inside the first listener, so the dispatch goes through a raw pointer. runs
    // staying at 1 shows that the second listener is skipped once the dispatcher is gone.
    auto* raw = d.get();
    raw->addEventListener("kill", [&](Event&) { d.reset(); });
    raw->addEventListener("kill", [&](Event&) { ++runs; });
    raw->dispatchEventWith("kill"); // must not touch the freed dispatcher
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(runs, 1);
}
