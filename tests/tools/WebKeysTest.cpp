#include "devserver/ServerConfig.h"
#include "game/controller/BuildKeys.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

// The game's development keys must be the ones the dev server accepts, or no login works.
TEST(WebKeysTest, GameDevelopmentKeysAreTheDevServers)
{
    EXPECT_STREQ(game::BuildKeys::DEV_SECRET_KEY, devserver::ServerConfig::DEV_SECRET_KEY);
    EXPECT_STREQ(game::BuildKeys::DEV_FB_DATA_KEY, devserver::ServerConfig::DEV_FB_DATA_KEY);
}

TEST(WebKeysTest, RecordedPostsKeepNoTokenAndRefuseBadRequestIds)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    EXPECT_TRUE(server.request("POST", "/service_og_post.php/win_bonus", {{"bonus_amt", "5"}, {"token", "tk"}}).ok());
    auto posts = server.posts("/service_og_post.php/win_bonus");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0]["token"], "tk");
    EXPECT_EQ(posts[0]["token"].get<std::string>().rfind("md5:", 0), 0u);

    EXPECT_EQ(server.request("POST", "/deleteApprequests", {{"requestIdsJSON", "not json"}}).status, 400);
    EXPECT_TRUE(server.request("POST", "/deleteApprequests", {{"requestIdsJSON", "[\"1\"]"}}).ok());
    // Refused logins are still recorded, so a test can see what was sent.
    server.request("POST", "/initMobiGuest", {{"hash", "wrong"}, {"os", "X"}});
    ASSERT_EQ(server.posts("/initMobiGuest").size(), 1u);
}
