/*
 * Runs HttpClient against a local server process: good replies, error statuses, timeouts, the size
 * cap, cancelling, TLS and a missing network. start returns an id, or 0 when it refuses the
 * request, and handlers run later from polling, so a test has to keep polling to see a result.
 * fetch wraps that cycle for one request. Failures to get a reply show up in the response's error
 * field, while a bad status only makes ok() false.
 */
#include "platform/net/HttpClient.h"

#include "support/DevServerProcess.h"
#include "support/TlsCertificate.h"

#include <gtest/gtest.h>

using platform::HttpClient;
using platform::HttpRequest;
using platform::HttpResponse;
using testsupport::pumpUntil;

namespace {

// client is declared after server and so destroyed first, while the server is still there.
struct HttpClientTest : ::testing::Test {
    testsupport::DevServerProcess server;
    HttpClient client;

    HttpResponse fetch(HttpRequest r)
    {
        HttpResponse out;
        int calls = 0;
        auto id = client.start(std::move(r), [&](const HttpResponse& res) {
            out = res;
            ++calls;
        });
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(pumpUntil(client, [&] { return calls > 0; }));
        // Polls once more after the first call, so that a handler called twice for one request is
        // noticed.
        client.waitAndPoll(1);
        EXPECT_EQ(calls, 1);
        return out;
    }
};

} // namespace

TEST_F(HttpClientTest, GetsAndPostsOnTheLoopbackServer)
{
    ASSERT_TRUE(server.running());
    HttpRequest get;
    get.url = server.base() + "/xpromo";
    HttpResponse r = fetch(get);
    EXPECT_TRUE(r.ok());
    // The promotion list, a JSON object.
    EXPECT_EQ(r.body.rfind("{\"gamesList\":", 0), 0u) << r.body;

    HttpRequest post;
    post.url = server.base() + "/stats";
    post.method = "POST";
    post.contentType = "application/x-www-form-urlencoded";
    post.body = "data=x";
    EXPECT_TRUE(fetch(post).ok());
    EXPECT_EQ(server.posts("/stats").size(), 1u);

    HttpRequest missing;
    missing.url = server.base() + "/nothing-here";
    r = fetch(missing);
    // A 404 is a complete reply: the transport worked, and only ok() is false.
    EXPECT_TRUE(r.transportOk());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 404);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsStart)
{
    // A refused URL is reported at once through the id 0 and the error text. The poll afterwards
    // shows that no handler call was left waiting.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "/relative"}) {
        std::string error;
        bool called = false;
        HttpRequest r;
        r.url = url;
        EXPECT_EQ(client.start(r, [&](const HttpResponse&) { called = true; }, &error), 0u) << url;
        EXPECT_FALSE(error.empty());
        client.poll();
        EXPECT_FALSE(called);
    }
    // The scheme is matched without regard to case.
    EXPECT_TRUE(HttpClient::isAllowedUrl("HTTPS://example.org/"));
}

TEST_F(HttpClientTest, ARefusedConnectionIsAConnectError)
{
    HttpRequest r;
    // Nothing listens on this port, so the connection is refused at once and the error is Connect,
    // not Timeout.
    r.url = "http://127.0.0.1:" + std::to_string(testsupport::closedPort()) + "/";
    HttpResponse res = fetch(r);
    EXPECT_EQ(res.error, HttpResponse::Error::Connect);
    EXPECT_FALSE(res.ok());
}

TEST_F(HttpClientTest, ASlowReplyTimesOut)
{
    // The reply is held back 3000 ms against a limit of 150 ms, a gap wide enough that a slow
    // machine does not change the outcome.
    server.faults({{"delayMs", "3000"}, {"scope", "all"}});
    HttpRequest r;
    r.url = server.base() + "/stats";
    r.method = "POST";
    r.totalTimeoutMs = 150;
    EXPECT_EQ(fetch(r).error, HttpResponse::Error::Timeout);
}

TEST_F(HttpClientTest, RepliesOverTheCapAreRefused)
{
    HttpRequest r;
    r.url = server.base() + "/xpromo";
    // Five bytes is less than the opening {"gamesList": of this reply, so the cap is certain to be
    // passed. The body then comes back empty, not cut to five bytes.
    r.maxReplyBytes = 5;
    HttpResponse res = fetch(r);
    EXPECT_EQ(res.error, HttpResponse::Error::TooLarge);
    EXPECT_TRUE(res.body.empty());
}

TEST_F(HttpClientTest, ACancelledRequestNeverCallsItsHandler)
{
    // The delay keeps the request unanswered while it is polled and cancelled; without it the
    // reply could arrive first and the handler would rightly run.
    server.faults({{"delayMs", "300"}, {"scope", "all"}});
    bool called = false;
    HttpRequest r;
    r.url = server.base() + "/xpromo";
    auto id = client.start(r, [&](const HttpResponse&) { called = true; });
    client.poll();
    client.cancel(id);
    EXPECT_EQ(client.activeCount(), 0u);
    client.waitAndPoll(1);
    EXPECT_FALSE(called);
}

// Starts its own server instead of using the fixture, because the certificate must exist before
// the process is launched with it. No trusted authority signed it, so the connection fails before
// any HTTP is exchanged, which gives a Transport error and an empty body.
TEST(HttpClientTls, AnUntrustedCertificateIsRefused)
{
    auto dir = testsupport::makeTempDir("tls-");
    ASSERT_TRUE(testsupport::writeSelfSignedCertificate(dir));
    testsupport::DevServerProcess server(
        {"--tls-cert", (dir / "cert.pem").string(), "--tls-key", (dir / "key.pem").string()});
    ASSERT_TRUE(server.running());
    HttpClient client;
    HttpResponse res;
    bool done = false;
    HttpRequest r;
    r.url = "https://127.0.0.1:" + std::to_string(server.port()) + "/xpromo";
    client.start(r, [&](const HttpResponse& x) {
        res = x;
        done = true;
    });
    EXPECT_TRUE(pumpUntil(client, [&] { return done; }));
    EXPECT_EQ(res.error, HttpResponse::Error::Transport);
    EXPECT_FALSE(res.ok());
    EXPECT_TRUE(res.body.empty());
    std::filesystem::remove_all(dir);
}

TEST_F(HttpClientTest, WithoutANetworkNothingLeavesAndEveryRequestFailsToConnect)
{
    ASSERT_TRUE(server.running());
    bool reachable = false;
    // The callback reads the local variable by reference, so setting reachable later changes the
    // answer without another call to setReachability.
    client.setReachability([&] { return reachable; });
    HttpRequest post;
    post.url = server.base() + "/stats";
    post.method = "POST";
    post.contentType = "application/x-www-form-urlencoded";
    post.body = "data=x";

    // Each fails from a later poll, never inside start; a cancelled one never hears of it.
    std::vector<int> failed;
    auto first = client.start(post, [&](const HttpResponse& r) {
        EXPECT_EQ(r.error, HttpResponse::Error::Connect);
        EXPECT_FALSE(r.ok());
        failed.push_back(1);
    });
    auto second = client.start(post, [&](const HttpResponse&) { failed.push_back(2); });
    client.start(post, [&](const HttpResponse&) { failed.push_back(3); });
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(failed.empty());
    EXPECT_EQ(client.activeCount(), 3u);
    client.cancel(second);
    EXPECT_EQ(client.activeCount(), 2u);
    // Two requests are left after the cancel. A single poll fails both, in the order they were
    // started, and brings the active count to 0.
    client.poll();
    EXPECT_EQ(failed, (std::vector<int>{1, 3}));
    EXPECT_EQ(client.activeCount(), 0u);
    EXPECT_TRUE(server.posts("/stats").empty()) << "nothing reached the server";

    // With the network back the same request goes out.
    reachable = true;
    EXPECT_TRUE(fetch(post).ok());
    // Exactly one post arrives, so the requests that failed earlier were not kept and sent later.
    EXPECT_EQ(server.posts("/stats").size(), 1u);
}
