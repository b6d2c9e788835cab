/*
 * Checks how an AsyncToken hands results and faults to the handlers watching it, and that the bare
 * Responder tolerates absent handlers. Handlers append to a local list, which makes both the
 * choice and the order of calls visible.
 */
#include "core/service/AsyncToken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using core::AsyncToken;
using core::Responder;
using platform::Value;

TEST(AsyncToken, ResultsReachEveryResponderInOrderAndFaultsOnlyFaultHandlers)
{
    std::vector<std::string> seen;
    auto a = [&](const Value& v) { seen.push_back("a" + v.toString()); };
    auto b = [&](const Value& v) { seen.push_back("b" + v.toString()); };
    auto f = [&](const Value& v) { seen.push_back("f" + v.toString()); };

    auto token = AsyncToken::create();
    AsyncToken::multiWatch(token, {a, b}, {f});
    ASSERT_NE(token->responders(), nullptr);
    // Three handlers make two responders, so the fault handler shares one with a result handler.
    EXPECT_EQ(token->responders()->size(), 2u);
    token->applyFault("x");
    EXPECT_EQ(seen, (std::vector<std::string>{"fx"}));
    // A fault is passed on but not stored as the token's result.
    EXPECT_TRUE(token->result().isUndefined());

    seen.clear();
    token->applyResult(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1"}));
    EXPECT_EQ(token->result().toInt32(), 1);
}

TEST(AsyncToken, WithoutRespondersAResultIsStillKept)
{
    auto token = AsyncToken::create();
    EXPECT_FALSE(token->hasResponder());
    EXPECT_EQ(token->responders(), nullptr);
    token->applyFault("ignored");
    token->applyResult("r");
    EXPECT_EQ(token->result().toString(), "r");
    token->setResult("s");
    EXPECT_EQ(token->result().toString(), "s");
}

TEST(AsyncToken, AResponderAddedWhileTheListIsWalkedRunsInTheSameWalk)
{
    auto token = AsyncToken::create();
    std::vector<int> order;
    // The handler adds to the list that is being walked at that moment, so the walk has to cope
    // with growth and look at the length again as it goes.
    AsyncToken::watch(token, [&](const Value&) {
        order.push_back(1);
        AsyncToken::watch(token, [&](const Value&) { order.push_back(2); });
    });
    token->applyResult(Value());
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(Responder, HandlersAreOptional)
{
    // With neither handler set, both calls must simply do nothing.
    Responder r(nullptr);
    r.result(1);
    r.fault(2);
    int got = 0;
    Responder only([&](const Value& v) { got = v.toInt32(); });
    only.fault(5);
    only.result(3);
    EXPECT_EQ(got, 3);
}
