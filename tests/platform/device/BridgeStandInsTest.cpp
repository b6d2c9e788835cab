#include "platform/anim/Juggler.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/SimulatedSocialBridge.h"
#include "platform/device/SwitchableDeviceStatus.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;

namespace {

// Replaces the launch step with a record of the addresses that got past the filter. launch()
// reports success, so the result of open() depends on the filter alone.
struct CountingOpener : LinkOpener {
    std::vector<std::string> launched;

protected:
    bool launch(const std::string& url) override
    {
        launched.push_back(url);
        return true;
    }
};

} // namespace

TEST(LinkOpenerTest, OpensOnlyWebAndMailAddresses)
{
    // The scheme is matched without regard to case and must start the text, so a leading dash is
    // refused. Something has to follow the scheme, and spaces or line breaks are refused.
    std::pair<const char*, bool> cases[] = {
        {"https://example.com/page", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:help@example.com?subject=Hi%20there", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"mailto:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {"-https://example.com", false},
        {"example.com", false},
        {"", false},
    };
    for (auto& [url, allowed] : cases) {
        EXPECT_EQ(LinkOpener::isAllowed(url), allowed) << url;
        // A fresh opener for each case keeps the count at 0 or 1.
        CountingOpener o;
        EXPECT_EQ(o.open(url), allowed) << url;
        EXPECT_EQ(o.launched.size(), allowed ? 1u : 0u) << url;
    }
}

TEST(LinkOpenerTest, PercentEncodingKeepsOnlyUnreservedCharacters)
{
    EXPECT_EQ(LinkOpener::percentEncode("a-Z_0.9~"), "a-Z_0.9~");
    EXPECT_EQ(LinkOpener::percentEncode("a b&c=d?e#f%\r\n"), "a%20b%26c%3Dd%3Fe%23f%25%0D%0A");
    // Encoding works on bytes, not characters: the two UTF-8 bytes of one letter become two
    // escapes.
    EXPECT_EQ(LinkOpener::percentEncode("J\xc3\xb6rg"), "J%C3%B6rg");
    // The second argument lists extra characters to leave as they are.
    EXPECT_EQ(LinkOpener::percentEncode("x@y.z", "@"), "x@y.z");
}

TEST(SwitchableDeviceStatusTest, ListenersHearEachChangeOnce)
{
    SwitchableDeviceStatus status(true, "Amazon");
    EXPECT_EQ(status.manufacturer(), "Amazon");
    std::vector<bool> heard;
    int owner = 0;
    // The address of owner serves as the key for removing the listener later.
    status.addReachabilityListener(&owner, [&](bool r) { heard.push_back(r); });
    // The status starts out reachable, so this is no change and nobody is told.
    status.setReachable(true);
    status.setReachable(false);
    status.setReachable(false);
    EXPECT_FALSE(status.reachable());
    status.setReachable(true);
    status.removeReachabilityListener(&owner);
    status.setReachable(false);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

struct SimulatedSocialBridgeTest : ::testing::Test {
    Juggler juggler;
    // The bridge is built with the juggler, so the juggler must be declared first: members are
    // constructed in declaration order and destroyed in reverse.
    SimulatedSocialBridge bridge{"100000000000001", "secrettoken", juggler};
    std::vector<std::string> reports;

    SimulatedSocialBridgeTest()
    {
        SocialBridge::Reports r;
        r.login = [this] { reports.push_back("login"); };
        r.logout = [this](bool requested) { reports.push_back(requested ? "logout asked" : "logout dropped"); };
        r.loginFailed = [this] { reports.push_back("failed"); };
        r.profile = [this](int, const SocialProfile& p) { reports.push_back("profile " + p.id); };
        r.loginCancelled = [this] { reports.push_back("cancelled"); };
        r.requestFailed = [this](int) { reports.push_back("request failed"); };
        r.publishPermissions = [this](bool granted) { reports.push_back(granted ? "granted" : "refused"); };
        bridge.setReports(r);
    }
};

TEST_F(SimulatedSocialBridgeTest, TestLoginLandsAfterTheDelay)
{
    bridge.start("100000000000000");
    juggler.advanceTime(0.1);
    EXPECT_TRUE(reports.empty()) << "no valid login kept";
    bridge.login("public_profile, email");
    // Stops 0.01 s short of the delay; the later 0.02 s step crosses it, so both sides of the
    // moment are checked.
    juggler.advanceTime(SimulatedSocialBridge::LOGIN_DELAY_SECONDS - 0.01);
    EXPECT_FALSE(bridge.isAuthenticated());
    EXPECT_FALSE(bridge.accessToken());
    juggler.advanceTime(0.02);
    EXPECT_TRUE(bridge.isAuthenticated());
    EXPECT_EQ(bridge.accessToken(), std::optional<std::string>("secrettoken"));
    bridge.requestProfile();
    bridge.requestPublishPermissions({"publish_actions"});
    // A step of zero length is enough to deliver the replies that are due.
    juggler.advanceTime(0);
    EXPECT_EQ(reports, (std::vector<std::string>{"login", "profile 100000000000001", "granted"}));
    for (auto& line : bridge.log())
        EXPECT_EQ(line.find("secrettoken"), std::string::npos) << line;
}

TEST_F(SimulatedSocialBridgeTest, KeptLoginIsReportedAtStartAndLogoutsTellWhoAsked)
{
    // Must come before start(), which is where a kept login is looked for.
    bridge.setSessionValid(true);
    bridge.start("1");
    juggler.advanceTime(0);
    EXPECT_EQ(reports, std::vector<std::string>{"login"});
    bridge.dropLogin();
    EXPECT_FALSE(bridge.accessToken());
    bridge.setGrantsPublish(false);
    // From here a login attempt ends in "failed", still after the full delay.
    bridge.setLoginRefused(true);
    bridge.login("x");
    juggler.advanceTime(SimulatedSocialBridge::LOGIN_DELAY_SECONDS);
    bridge.requestPublishPermissions({"publish_actions"});
    bridge.logout();
    juggler.advanceTime(0);
    EXPECT_EQ(reports, (std::vector<std::string>{"login", "logout dropped", "failed", "refused", "logout asked"}));
}
