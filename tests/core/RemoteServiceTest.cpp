/*
 * Exercises RemoteService calls against a test server that can be told to delay or spoil its
 * replies. A test makes a service, starts calls and passes the returned tokens to watch(), which
 * counts results and faults in a shared Outcome; settle() then pumps the HTTP client until each
 * watched call has ended one way or the other. Settings are shared through the fixture and are
 * read at different moments: the gateway when a service is made, the time-out and header when a
 * call is made. Tests must therefore change them before that step.
 */
#include "core/events/ServiceErrorEvent.h"
#include "core/service/LogUtil.h"
#include "core/service/RemoteService.h"
#include "core/service/ServiceSettings.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

using core::AsyncToken;
using core::AsyncTokenPtr;
using core::LogUtil;
using core::RemoteService;
using platform::Value;
using testsupport::pumpUntil;

namespace {

// One outcome as a token saw it.
struct Outcome {
    // Counters, not flags, so that a second result, or a result after a fault, shows up in a
    // check.
    int results = 0;
    int faults = 0;
    // Holds the latest payload of either kind; only the counters tell whether it came as a result
    // or a fault.
    Value value;
};

// Member order matters: the settings hold a pointer to the dispatcher and are declared after it,
// so they are destroyed first.
struct RemoteServiceTest : ::testing::Test {
    testsupport::DevServerProcess server;
    platform::HttpClient client;
    platform::EventDispatcher dispatcher;
    core::ServiceSettings::Installed service;
    std::vector<Value> serviceErrors;
    std::vector<std::string> lines;

    RemoteServiceTest()
    {
        // The services are given no client, so their requests must go through the shared one,
        // which is the client the tests pump.
        platform::HttpClient::setShared(&client);
        LogUtil::setDebugSink([this](const std::string& l) { lines.push_back(l); });
        service.value().gateway = server.gateway();
        service.value().errorDispatcher = &dispatcher;
        dispatcher.on<core::ServiceErrorEvent>(core::ServiceErrorEvent::SERVICE_CALL_ERROR, this,
                                               [this](core::ServiceErrorEvent& e) { serviceErrors.push_back(e.error); });
    }
    ~RemoteServiceTest() override
    {
        // The shared client and the log sink outlive a single test and refer to this fixture's
        // members, so both are cleared before those members go.
        platform::HttpClient::setShared(nullptr);
        LogUtil::setDebugSink({});
    }

    // The callbacks share ownership of the Outcome, so a late reply still has a valid place to
    // write after the test has let go of its pointer.
    std::shared_ptr<Outcome> watch(const AsyncTokenPtr& token)
    {
        auto o = std::make_shared<Outcome>();
        AsyncToken::watch(
            token,
            [o](const Value& v) {
                ++o->results;
                o->value = v;
            },
            [o](const Value& v) {
                ++o->faults;
                o->value = v;
            });
        return o;
    }
    // Result or fault both count as settled, so the caller must still check which one came. A call
    // that is meant to stay silent can't be waited for here: the wait would end in a failed check.
    void settle(const std::vector<std::shared_ptr<Outcome>>& outcomes)
    {
        EXPECT_TRUE(pumpUntil(client, [&] {
            for (auto& o : outcomes)
                if (o->results + o->faults == 0)
                    return false;
            return true;
        }));
        // One more poll gives a surplus callback the chance to raise the counts before the test
        // reads them.
        client.waitAndPoll(1);
    }
};

} // namespace

TEST_F(RemoteServiceTest, AResultArrivesOnItsToken)
{
    RemoteService service("TestService");
    Value arg = Value::object();
    arg.set("level", 3);
    // Bytes outside ASCII make the comparison of the echo cover the text encoding in both
    // directions.
    arg.set("name", "\xC3\xA9t\xC3\xA9");
    auto echo = watch(service.call("echo", {arg}));
    auto args = watch(service.call("args"));
    // Has to be read before settle(): the token is there only while calls are open, and is null
    // again once both have ended.
    EXPECT_EQ(service.lastToken() != nullptr, true);
    settle({echo, args});
    EXPECT_EQ(echo->results, 1);
    EXPECT_EQ(echo->value, arg);
    // A call without arguments sends one null.
    EXPECT_EQ(args->value, Value::array({Value::null()}));
    EXPECT_EQ(service.lastToken(), nullptr);
    EXPECT_TRUE(serviceErrors.empty());
}

TEST_F(RemoteServiceTest, FaultsAndErrorRepliesFailTheCallAndAreAnnounced)
{
    RemoteService service("TestService");
    auto fault = watch(service.call("fault"));
    auto error = watch(service.call("error"));
    settle({fault, error});
    // The value is worth reading only if a fault really arrived, so the test stops here otherwise.
    ASSERT_EQ(fault->faults, 1);
    EXPECT_EQ(fault->value.get("code").toString(), "Server.Processing");
    ASSERT_EQ(error->faults, 1);
    EXPECT_EQ(error->value.get("status").toString(), "error");
    // The two replies may come in either order; each is announced with its info.
    ASSERT_EQ(serviceErrors.size(), 2u);
    EXPECT_NE(std::find(serviceErrors.begin(), serviceErrors.end(), error->value), serviceErrors.end());
    EXPECT_NE(std::find(serviceErrors.begin(), serviceErrors.end(), fault->value), serviceErrors.end());
}

TEST_F(RemoteServiceTest, OnlyAStatusOfErrorIsAnErrorReply)
{
    // A null status leaves the key out altogether; "other" keeps the object from being empty in
    // that case.
    auto obj = [](const char* status) {
        Value v = Value::object();
        if (status)
            v.set("status", status);
        v.set("other", 1);
        return v;
    };
    EXPECT_TRUE(RemoteService::isErrorReply(obj("error")));
    EXPECT_FALSE(RemoteService::isErrorReply(obj("ok")));
    EXPECT_FALSE(RemoteService::isErrorReply(obj(nullptr)));
    EXPECT_FALSE(RemoteService::isErrorReply(Value(3)));
    // The bare text "error" must not count: the status has to be a field of an object.
    EXPECT_FALSE(RemoteService::isErrorReply(Value("error")));
    EXPECT_FALSE(RemoteService::isErrorReply(Value::null()));
}

TEST_F(RemoteServiceTest, EveryWaitingCallFailsWhenTheConnectionIsRefused)
{
    // The address given here takes the place of the one in the settings, which still points at the
    // running server.
    RemoteService service("UserService", "http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/gateway");
    auto first = watch(service.call("awardActiveTimeBonus"));
    auto second = watch(service.call("awardActiveTimeBonus"));
    settle({first, second});
    EXPECT_EQ(first->faults, 1);
    EXPECT_EQ(second->faults, 1);
    // When no reply comes at all, the fault value is this plain text, not an object from the
    // server.
    EXPECT_EQ(first->value.toString(), RemoteService::CALL_FAILED);
    EXPECT_EQ(serviceErrors.size(), 2u);
    // Nothing more arrives later.
    for (int i = 0; i < 5; ++i)
        client.waitAndPoll(1);
    EXPECT_EQ(first->faults + first->results + second->faults + second->results, 2);
}

TEST_F(RemoteServiceTest, ASlowServerTimesTheCallOut)
{
    // The reply would take 3000 ms and the time-out is 150 ms, so the client gives up long before
    // it.
    server.faults({{"delayMs", "3000"}});
    service.value().timeoutMs = 150;
    RemoteService service("TestService");
    auto o = watch(service.call("echo", {Value(1)}));
    settle({o});
    EXPECT_EQ(o->faults, 1);
    EXPECT_EQ(o->value.toString(), RemoteService::CALL_FAILED);
}

// The time-out is the installed settings' at each call: a shorter one of a later owner holds while
// it lives, and the earlier owner's comes back when it goes.
TEST_F(RemoteServiceTest, TheTimeOutIsTheLivingSettingsOwnersAtEachCall)
{
    // Both replies take 400 ms: too long for the inner 150 ms, well within the fixture's own
    // limit.
    server.faults({{"delayMs", "400"}, {"count", "2"}});
    RemoteService remote("TestService");
    std::shared_ptr<Outcome> early;
    {
        // Starting from a copy keeps the gateway and dispatcher the same, so only the time-out
        // differs.
        core::ServiceSettings shorter = service.value();
        shorter.timeoutMs = 150;
        core::ServiceSettings::Installed later(shorter);
        early = watch(remote.call("echo", {Value(1)}));
        settle({early});
    }
    auto after = watch(remote.call("echo", {Value(2)}));
    settle({after});
    EXPECT_EQ(early->faults, 1);
    EXPECT_EQ(after->results, 1) << "the fixture's 30 s wait the slow reply out";
    EXPECT_EQ(after->value, Value(2));
}

TEST_F(RemoteServiceTest, AGarbageReplyIsAFault)
{
    // A reply does arrive but can't be read, which gives a different fault text from a failed
    // connection.
    server.faults({{"mode", "garbage"}, {"count", "1"}});
    RemoteService service("TestService");
    auto o = watch(service.call("echo", {Value(1)}));
    settle({o});
    EXPECT_EQ(o->faults, 1);
    EXPECT_EQ(o->value.toString(), RemoteService::CALL_BAD_VERSION);
}

TEST_F(RemoteServiceTest, WithoutAGatewayTheCallFailsAfterItReturns)
{
    // Must come before the service is made, since later changes to the gateway don't reach it.
    service.value().gateway.reset();
    RemoteService service("TestService");
    auto token = service.call("echo");
    auto o = watch(token); // attached after the call: the fault must not have happened yet
    settle({o});
    EXPECT_EQ(o->faults, 1);
}

TEST_F(RemoteServiceTest, TheGatewayIsBoundWhenTheServiceIsMade)
{
    RemoteService before("TestService");
    service.value().gateway = "http://127.0.0.1:1/gateway";
    RemoteService after("TestService");
    EXPECT_EQ(before.gateway(), server.gateway());
    // The settings now name another address, yet this call succeeds because the service kept the
    // one it was made with.
    auto o = watch(before.call("echo", {Value(5)}));
    settle({o});
    EXPECT_EQ(o->results, 1);
    EXPECT_EQ(after.gateway(), "http://127.0.0.1:1/gateway");
}

TEST_F(RemoteServiceTest, TheHeaderFollowsTheSettingsAndIsNeverLogged)
{
    Value bare = RemoteService::buildHeader();
    EXPECT_EQ(bare.keys(), std::vector<std::string>{"isGuest"});
    EXPECT_EQ(bare.get("isGuest"), Value(false));

    bool guest = false;
    // A function, not a stored flag: it is asked for each header, so changing guest alters the
    // next one without touching the settings.
    service.value().isGuest = [&] { return guest; };
    service.value().username = "p1";
    service.value().password = "hunter2-secret";
    server.createUser("p1", "hunter2-secret");
    EXPECT_EQ(RemoteService::buildHeader().get("isGuest"), Value(false));
    guest = true;
    Value h = RemoteService::buildHeader();
    EXPECT_EQ(h.get("userId").toString(), "p1");
    EXPECT_EQ(h.get("password").toString(), "hunter2-secret");
    EXPECT_EQ(h.get("isGuest"), Value(true));

    // The server checks the header: the right password passes, a wrong one is refused.
    RemoteService service("InitService");
    auto ok = watch(service.call("initGame", {Value::null()}));
    settle({ok});
    ASSERT_EQ(ok->results, 1);
    EXPECT_EQ(ok->value.get("userData").get("userId").toString(), "p1");
    for (const char* key : {"friends", "helpers", "lives", "dailyBonus", "profile"})
        EXPECT_TRUE(ok->value.has(key)) << key;

    // The local service hides the fixture's member of that name, hence "this->". The same
    // RemoteService is used again, so the refusal shows that the header is built anew for each
    // call.
    this->service.value().password = "wrong";
    auto refused = watch(service.call("initGame", {Value::null()}));
    settle({refused});
    EXPECT_EQ(refused->faults, 1);

    // Without this check the loop below would pass on an empty log and prove nothing.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("call: initGame | ", 0), 0u);
    for (const auto& l : lines)
        EXPECT_EQ(l.find("hunter2-secret"), std::string::npos) << l;
}

TEST_F(RemoteServiceTest, DisposingDropsWaitingCallsWithoutOutcome)
{
    server.faults({{"delayMs", "200"}});
    RemoteService service("TestService");
    auto o = watch(service.call("echo", {Value(1)}));
    // Gets the request under way, so that dispose() has an active transfer to drop.
    client.poll();
    service.dispose();
    EXPECT_EQ(service.lastToken(), nullptr);
    EXPECT_EQ(client.activeCount(), 0u);
    EXPECT_EQ(o->results + o->faults, 0);

    // The second case has no request to cancel: the fault for a missing gateway is still pending,
    // and dispose() must stop that too.
    this->service.value().gateway.reset();
    RemoteService unset("TestService");
    auto never = watch(unset.call("echo"));
    unset.dispose();
    for (int i = 0; i < 3; ++i)
        client.waitAndPoll(1);
    EXPECT_EQ(never->results + never->faults, 0);
}

TEST_F(RemoteServiceTest, ACallOutlivesTheServiceThatMadeIt)
{
    std::shared_ptr<Outcome> o;
    {
        RemoteService service("TestService");
        o = watch(service.call("echo", {Value("kept")}));
    }
    // The service is already destroyed here. Destruction alone leaves the call running, unlike an
    // explicit dispose().
    settle({o});
    EXPECT_EQ(o->results, 1);
    EXPECT_EQ(o->value.toString(), "kept");
}
