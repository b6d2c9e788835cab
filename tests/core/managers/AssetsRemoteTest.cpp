#include "core/managers/AssetsManager.h"
#include "platform/net/HttpClient.h"

#include "support/DevServerProcess.h"

#include <gtest/gtest.h>

using core::AssetsManager;

namespace {

// The default fetcher over the HTTP client, against the loopback dev server.
struct AssetsRemoteTest : ::testing::Test {
    testsupport::DevServerProcess server;
    platform::HttpClient client;
    platform::Juggler juggler;
    void SetUp() override { platform::HttpClient::setShared(&client); }
    void TearDown() override
    {
        platform::HttpClient::setShared(nullptr);
    }
};

TEST_F(AssetsRemoteTest, DataFromTheServerErrorsAndTheSizeCap)
{
    ASSERT_TRUE(server.running());
    AssetsManager assets(1, false, juggler);
    std::string body;
    int errors = 0;
    assets.loadData(server.base() + "/xpromo", [&](AssetsManager::Loader& l) { body = l.text(); });
    assets.loadData(server.base() + "/nothing-here", [](AssetsManager::Loader&) { ADD_FAILURE(); }, [&] { ++errors; });
    EXPECT_TRUE(testsupport::pumpUntil(client, [&] { return !body.empty() && errors == 1; }));
    // The promotion list, a JSON object.
    EXPECT_EQ(body.rfind("{\"gamesList\":", 0), 0u) << body;

    // A manager made with a smaller cap refuses the same file.
    core::AssetsSettings small;
    small.maxFileBytes = 4;
    AssetsManager capped(1, false, juggler, small);
    capped.loadData(server.base() + "/xpromo", [](AssetsManager::Loader&) { ADD_FAILURE() << "over the cap"; },
                    [&] { ++errors; });
    EXPECT_TRUE(testsupport::pumpUntil(client, [&] { return errors == 2; }));
}

} // namespace
