/*
 * Checks the text dump of values, and the form posts made by LogUtil, ScriptCaller and LogManager
 * against a local development server. The fixture installs a shared HttpClient, service settings
 * and a debug sink that gathers log lines. Requests are started by the code under test and then
 * pumped with drain, after which the server is asked what it received. Endpoints are set inside
 * the tests, as their absence is one of the cases.
 */
#include "core/service/LogManager.h"
#include "core/service/LogUtil.h"
#include "platform/anim/Juggler.h"
#include "core/service/ScriptCaller.h"
#include "core/service/ServiceSettings.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

using core::LogUtil;
using core::ScriptCaller;
using platform::Value;
using testsupport::pumpUntil;

TEST(LogUtilDump, ReadableIndentedPictures)
{
    Value emptyList = Value::object();
    emptyList.set("x", Value::array());
    Value nested = Value::object();
    nested.set("a", 1);
    // A key named "dump" is left out of the picture, as the expected text shows.
    nested.set("dump", "skipped");
    nested.set("b", Value::array({Value("t"), Value(true)}));
    struct Case {
        Value value;
        const char* expected;
    };
    // Undefined prints as "null", whereas null prints like an empty object. Lists also print as
    // objects, with their indexes as keys.
    const Case cases[] = {
        {Value("text"), "text\n"},
        {Value(2.5), "2.5\n"},
        {Value(), "null\n"},
        {Value::null(), "object {\n}\n"},
        {Value::object(), "object {\n}\n"},
        {emptyList, "object {\n    x: object {\n    }\n}\n"},
        {nested, "object {\n    a: 1\n    b: object {\n        0: t\n        1: true\n    }\n}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogUtil::dump(c.value), c.expected);
}

namespace {

// Environment for the posting tests. The client and the sink are installed globally, so one of
// these fixtures can be active at a time.
struct WebPostTest : ::testing::Test {
    testsupport::DevServerProcess server;
    platform::HttpClient client;
    core::ServiceSettings::Installed service;
    std::vector<std::string> lines;

    WebPostTest()
    {
        platform::HttpClient::setShared(&client);
        LogUtil::setDebugSink([this](const std::string& l) { lines.push_back(l); });
    }
    // Both globals point into this fixture. The body of a destructor runs before members are
    // destroyed, so they are cleared while client and lines still exist.
    ~WebPostTest() override
    {
        platform::HttpClient::setShared(nullptr);
        LogUtil::setDebugSink({});
    }
    // Pumps the client until no request is active; the server's record is complete for the test
    // after that.
    void drain() { pumpUntil(client, [&] { return client.activeCount() == 0; }); }
};

Value record(const char* type)
{
    Value r = Value::object();
    r.set("type", type);
    return r;
}

} // namespace

TEST_F(WebPostTest, RemoteLogsWaitForTheirEndpoint)
{
    // With no endpoint set, the record is dropped and not queued: the two posts found later are
    // the two logged after the endpoint was given.
    LogUtil::logRemotely(record("Merge Error - Network failure"), "guest1", true);
    EXPECT_EQ(client.activeCount(), 0u);

    service.value().remoteLoggingEndpoint = server.base() + "/log";
    Value r = record("Merge Error");
    r.set("status", 701);
    LogUtil::logRemotely(r, "guest1", true);
    LogUtil::logRemotely(record("Uncaught ErrorEvent"), "guest1", true);
    drain();
    auto posts = server.posts("/log");
    // Two separate posts, which may arrive in either order.
    ASSERT_EQ(posts.size(), 2u);
    std::vector<nlohmann::json> logged;
    for (auto& p : posts) {
        EXPECT_EQ(p["userId"], "guest1");
        EXPECT_EQ(p["platform"], "OtherOS");
        // The record travels as JSON text inside a form field, so it has to be parsed a second
        // time.
        logged.push_back(nlohmann::json::parse(p["log"].get<std::string>()));
    }
    std::sort(logged.begin(), logged.end(), [](auto& a, auto& b) { return a["type"] < b["type"]; });
    EXPECT_EQ(logged[0], (nlohmann::json{{"type", "Merge Error"}, {"status", 701}}));
    EXPECT_EQ(logged[1], (nlohmann::json{{"type", "Uncaught ErrorEvent"}}));
}

TEST_F(WebPostTest, FormPostsHandTheReplyTextOrFailWithoutDetail)
{
    std::vector<std::string> replies;
    int failures = 0;
    auto ok = [&](const std::string& t) { replies.push_back(t); };
    auto fail = [&] { ++failures; };

    Value values = Value::object();
    values.set("uid", "7");
    // Form fields are text, so null arrives as "null" and the number 1 as "1".
    values.set("lang_code", Value::null());
    values.set("isGuest", 1);
    ScriptCaller::call(server.base() + "/changeLocale", ok, fail, values);
    ScriptCaller::call(server.base() + "/stats", ok, fail);
    drain();
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], R"({"status":"ok"})");
    auto posts = server.posts("/changeLocale");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0], (nlohmann::json{{"uid", "7"}, {"lang_code", "null"}, {"isGuest", "1"}}));
    // A call without values still posts, with an empty form.
    EXPECT_EQ(server.posts("/stats")[0], nlohmann::json::object());

    // A refused signature (HTTP 403), a refused connection and a bad address all fail.
    ScriptCaller::call(server.base() + "/initMobi", ok, fail);
    ScriptCaller::call("http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/x", ok, fail);
    drain();
    EXPECT_EQ(failures, 2);
    ScriptCaller::call("file:///etc/passwd", ok, fail);
    // The unsupported scheme is turned down inside call itself, so no pumping is needed for this
    // third failure.
    EXPECT_EQ(failures, 3); // before call returns
    EXPECT_EQ(replies.size(), 2u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Unable to load URL"), 3);
}

TEST_F(WebPostTest, TheBatchingLoggerPostsItsEntriesTogether)
{
    // The logger takes the juggler and so has to be declared after it, which means it is destroyed
    // first.
    platform::Juggler juggler;
    core::LogManager logger([] { return std::string("u1"); }, juggler);
    logger.log("ignored"); // no endpoint yet
    EXPECT_EQ(logger.pendingCount(), 0u);

    service.value().logEndpoint = server.base() + "/log";
    logger.log("a", Value(1));
    logger.log("b");
    // Entries are held back at first; the batch leaves when the juggler's time moves on.
    EXPECT_EQ(client.activeCount(), 0u);
    juggler.advanceTime(0.011);
    // The last argument sends at once: no time is advanced after it, yet the entry arrives.
    logger.log("c", Value(), true);
    drain();
    service.value().logEndpoint.reset();

    auto posts = server.posts("/log");
    ASSERT_EQ(posts.size(), 2u);
    std::vector<size_t> sizes;
    for (auto& p : posts)
        sizes.push_back(nlohmann::json::parse(p["logs"].get<std::string>()).size());
    std::sort(sizes.begin(), sizes.end());
    // "a" and "b" share one post and "c" has its own. The sizes are sorted because arrival order
    // is not fixed.
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 2}));
}
