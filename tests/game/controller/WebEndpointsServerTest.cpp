/*
 * Runs the calls map over real HTTP against a dev server process, so both ends have to agree on
 * paths, field names and signatures. The fixture points the settings at the server and rebuilds
 * calls; a test then makes its calls, pumps the shared HTTP client until a callback has run or no
 * request is active, and reads back what the server recorded. Results must not be read before that
 * pumping. The server keeps tokens only as "md5:" digests, so expectations hash the plain token
 * first.
 */
#include "game/CallsFixture.h"

#include "game/controller/BuildKeys.h"
#include "support/DevServerProcess.h"

using game::CallsMap;
using nlohmann::json;
using platform::Value;

namespace {

// The calls map speaking to a dev server of its own, with the development keys both sides share.
struct WebEndpointsServerTest : CallsFixture {
    // As a member it is constructed before the constructor body runs, so base() can be used there.
    testsupport::DevServerProcess server;

    WebEndpointsServerTest()
    {
        // The base fixture is set up for captured posts, so the switch to real ones and the
        // endpoints are set first and make() comes last to build calls with them.
        realPosts = true;
        settings.apiPath = server.base();
        settings.secretKey = game::BuildKeys::DEV_SECRET_KEY;
        settings.fbDataSecretKey = game::BuildKeys::DEV_FB_DATA_KEY;
        statsEndpoint = server.base() + "/stats";
        make();
    }

    template <typename Pred>
    bool pump(Pred done)
    {
        return testsupport::pumpUntil(platform::HttpClient::shared(), done);
    }
    // Waits until every post of the calls map has been answered.
    bool drain()
    {
        // This counts active requests on the shared client instead of waiting for callbacks, so it
        // also covers calls that take none.
        return pump([] { return platform::HttpClient::shared().activeCount() == 0; });
    }
    // Turns the callback style login into a plain call by pumping until one of the two callbacks
    // has run. A failed login gives a null value.
    json login(bool guest)
    {
        std::optional<std::string> reply;
        bool failed = false;
        auto ok = [&](const std::string& r) { reply = r; };
        auto fail = [&] { failed = true; };
        if (guest)
            calls->initMobiGuest(ok, fail);
        else
            calls->initMobi(ok, fail);
        EXPECT_TRUE(pump([&] { return reply || failed; }));
        // Parsing with exceptions off gives a discarded value for a reply that is not JSON. Like
        // the null of a failed login it is no object, so callers can check is_object() for both.
        return reply ? json::parse(*reply, nullptr, false) : json();
    }
};

} // namespace

TEST_F(WebEndpointsServerTest, GuestThenUserLoginAndMergeAreAcceptedByTheServer)
{
    ASSERT_TRUE(server.running());
    unidentified = true;
    userId = "unidentified";
    json guest = login(true);
    ASSERT_TRUE(guest.is_object());
    ASSERT_TRUE(guest.contains("userId"));
    EXPECT_FALSE(guest["servicesHash"].get<std::string>().empty());
    auto recorded = server.posts("/initMobiGuest");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0]["userId"], "");
    EXPECT_EQ(recorded[0]["os"], "iOS 7.0.4");
    EXPECT_EQ(recorded[0]["model"], "iPhone5,2");
    // The guest's record keeps its password from the reply, as the loader keeps it.
    storage->setActiveUser(guest["userId"].get<std::string>());
    // The password is stored under the guest's own id, where the merge at the end looks for it
    // after the active user has changed.
    storage->getUserData().set("password", guest["servicesHash"].get<std::string>());

    // A stored social player whose login lapsed: no token, signed over "null".
    unidentified = false;
    userId = game::BuildKeys::DEV_TEST_FBID;
    storage->setActiveUser(game::BuildKeys::DEV_TEST_FBID);
    token.reset();
    json user = login(false);
    ASSERT_TRUE(user.is_object());
    // Only the guest login has to hand out an id; a user who sent one gets none back.
    EXPECT_FALSE(user.contains("userId"));
    EXPECT_EQ(server.posts("/initMobi")[0]["token"], "md5:" + md5("null"));

    token = "sometoken";
    bool merged = false;
    calls->mergeGuestToFB(guest["userId"].get<std::string>(), [&](const std::string& r) {
        // A reply without mergeStatus reads as 0, so it does not count as merged.
        merged = json::parse(r, nullptr, false).value("mergeStatus", 0) == 700;
    }, {});
    EXPECT_TRUE(pump([&] { return merged; }));
}

TEST_F(WebEndpointsServerTest, WrongSigningKeyIsAFailedLogin)
{
    // The server still signs with the development key, so the two hashes differ and the failure
    // callback has to run.
    settings.secretKey = std::string(32, 'f');
    bool failed = false;
    calls->initMobiGuest([](const std::string&) {}, [&] { failed = true; });
    EXPECT_TRUE(pump([&] { return failed; }));
}

TEST_F(WebEndpointsServerTest, SocialDataReplyArrivesWithTheSharedKey)
{
    std::optional<std::string> reply;
    // The reply handed to the callback must already be readable JSON, which takes the same
    // fbDataSecretKey on both sides.
    calls->getFBData([&](const std::string& r) { reply = r; });
    ASSERT_TRUE(pump([&] { return reply.has_value(); }));
    json j = json::parse(*reply, nullptr, false);
    EXPECT_TRUE(j["userQuery"]["inviteFriends"].is_array());
    EXPECT_TRUE(j["appQuery"]["appRequests"].is_array());
}

TEST_F(WebEndpointsServerTest, StatisticsAreKeptWhenThePostFailsAndPostedNextTime)
{
    Value level = Value::object();
    level.set("level_id", 7);
    calls->addStatsEvent("attempts", level);
    calls->addStatsEvent("log_online_users", Value::object(), CallsMap::USER_STATS_CATEGORY);
    // The fault is used up by one request: the first send fails and the second goes through.
    server.faults({{"mode", "fail"}, {"count", "1"}, {"scope", "all"}});
    calls->sendStatsEvents();
    ASSERT_TRUE(drain());
    // After the failure nothing may stay marked as in flight, and both items must be back in the
    // store; otherwise the next send would lose them.
    EXPECT_EQ(calls->statsInFlight(), 0u);
    EXPECT_EQ(storedItems(), 2u);
    EXPECT_TRUE(server.posts("/stats").empty());

    calls->sendStatsEvents();
    ASSERT_TRUE(drain());
    EXPECT_EQ(storedItems(), 0u);
    auto posted = server.posts("/stats");
    // Both categories travel in a single post, as two entries of its data list.
    ASSERT_EQ(posted.size(), 1u);
    // The form field holds JSON as text, so it needs a parse of its own.
    json body = json::parse(posted[0]["data"].get<std::string>());
    ASSERT_EQ(body["data"].size(), 2u);
    EXPECT_EQ(body["data"][0]["category"], "appStats");
    EXPECT_EQ(body["data"][0]["items"][0]["type"], "attempts");
    EXPECT_EQ(body["data"][0]["items"][0]["data"]["level_id"], 7);
    EXPECT_EQ(body["data"][1]["items"][0]["type"], "log_online_users");
    // The event was added with an empty object, so the platform entry was put in by the calls map.
    EXPECT_EQ(body["data"][1]["items"][0]["data"]["platform"], "guest_OtherOS");
}

TEST_F(WebEndpointsServerTest, StoryPostsReachTheServerOnlyAfterTheGrant)
{
    connected = true;
    calls->shareLevelComplete(3, 1200, 3);
    calls->shareUnlockBooster("detonator");
    ASSERT_TRUE(drain());
    // The post is only waiting at this point, so draining finds no request to wait for and the
    // server has seen none.
    EXPECT_TRUE(server.posts("/service_og_post.php/complete_level").empty());

    calls->hasPublishPermissions = true;
    calls->executePendingOGCalls();
    ASSERT_TRUE(drain());
    auto level = server.posts("/service_og_post.php/complete_level");
    ASSERT_EQ(level.size(), 1u);
    EXPECT_EQ(level[0]["level_id"], "3");
    EXPECT_EQ(level[0]["stars"], "3");
    EXPECT_EQ(level[0]["token"], "md5:" + md5("tok567"));
    EXPECT_EQ(server.posts("/service_og_post.php/unlock_booster").size(), 1u);
}

TEST_F(WebEndpointsServerTest, FireAndForgetEndpointsAreRecordedWithTheirFields)
{
    settings.crossPromotionStatsEndpoint = server.base() + "/xpromoStats";
    settings.boosterLogEndpoint = server.base() + "/wordGameStats/index.php/stats/test";
    // The account has to exist before its language can be changed and read back by the login
    // below.
    server.createUser("1234", "pw");
    calls->changeLocale("sv");
    calls->deleteApprequests(std::vector<std::string>{"r1", "r2"});
    calls->sendXpromoStats("gameB");
    calls->sendLog("switch", 130);
    ASSERT_TRUE(drain());

    // at(0) throws when nothing was recorded, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(server.posts("/changeLocale").at(0)["lang_code"], "sv");
    EXPECT_EQ(login(false).value("locale", ""), "sv") << "the next login reply carries the new language";
    EXPECT_EQ(server.posts("/deleteApprequests").at(0)["requestIdsJSON"], R"(["r1","r2"])");
    EXPECT_EQ(server.posts("/xpromoStats").at(0)["to"], "gameB");
    auto log = server.posts("/wordGameStats/index.php/stats/test");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["balance_before"], "130");
    // The call passes only the balance before, 130. The balance after is worked out from the
    // booster's price, here 10, giving 120.
    EXPECT_EQ(log[0]["balance_after"], "120");
    EXPECT_EQ(log[0]["max_level"], "3");
}
