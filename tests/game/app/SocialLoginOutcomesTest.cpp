/*
 * Takes a player through connecting to the social network and leaving it, with a simulated network
 * and a dev server process behind the app's real start-up. The parameterised test sets both sides'
 * answers from a table row, presses the connect button and waits for the user event that ends the
 * attempt. It then compares the user, the panel, the queue and the server's recorded posts with
 * the guest's state saved beforehand. The other test follows one kept login through a drop, a
 * reconnect and a logout.
 */
#include "game/SocialAppFixture.h"

#include "core/service/ServerQueue.h"
#include "platform/net/Md5.h"
#include "platform/value/Json.h"
#include "game/events/UserEvent.h"
#include "game/model/FriendsModel.h"
#include "game/view/panels/ConnectingPanel.h"

namespace {

struct Outcome {
    const char* name;
    platform::SimulatedSocialBridge::LoginAnswer answer;
    // The merge's forced answer on the dev server: "" none, "-1" a dropped connection, "500" a refusal.
    const char* merge;
    bool loggedIn;
    // Must be set in a row whose login fails, because it is appended to a std::string there; null
    // is fine only where the login succeeds.
    const char* reason;
    // Null skips the log check; otherwise this text must occur in what was posted to /log.
    const char* logType;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome.
void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }

} // namespace

class SocialLoginOutcomesTest : public SocialLoginAppTest, public ::testing::WithParamInterface<Outcome> {
protected:
    std::vector<std::string> userEvents;

    void listen()
    {
        auto* d = game::Context::dispatcher();
        for (const char* type : {game::UserEvent::USER_LOGIN, game::UserEvent::USER_LOGIN_FAILED,
                                 game::UserEvent::USER_LOGOUT, game::UserEvent::USER_LOADED})
            d->on<game::UserEvent>(type, this, [this](game::UserEvent& e) {
                // A line is the event type, followed by a space and the reason if there is one.
                // The lookup compares whole lines, so a failed login is found only with its
                // reason, as in the type followed by " refused".
                userEvents.push_back(e.type() + (e.reason ? " " + *e.reason : ""));
            });
    }

    bool has(const std::string& line) const
    {
        return std::find(userEvents.begin(), userEvents.end(), line) != userEvents.end();
    }
};

TEST_P(SocialLoginOutcomesTest, ConnectTellsThePlayerAndKeepsTheGuestWhenItFails)
{
    const Outcome& o = GetParam();
    testsupport::DevServerProcess server;
    // A fatal assertion inside a helper only leaves the helper; this wrapper makes it end the test
    // too.
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    social.setLoginAnswer(o.answer);
    social.setSessionValid(false);
    startChain();
    listen();
    auto screen = [] { return game::Context::root()->startScreen(); };
    ASSERT_TRUE(run([&] { return screen() && screen()->facebookButton() && game::Context::userModel()->user(); }));
    game::UserModel& user = *game::Context::userModel();
    // Events from the guest's own start-up are dropped, so the waits below see only the connect
    // attempt.
    userEvents.clear();
    const std::string guestId = user.userId().value_or("");
    const int guestCoins = user.coins();

    // A call the guest made while offline waits in the guest's own queue.
    reachable = [] { return false; };
    game::Context::serverQueue()->enqueueCall("UserService", "removeCoins", platform::Value::array({7}));
    reachable = nullptr;

    // An empty string leaves the server's merge answer as it is.
    if (*o.merge) {
        ASSERT_TRUE(server.request("POST", "/admin/social", {{"mergeStatus", o.merge}}).ok());
    }
    screen()->facebookButton()->action({});
    // Success needs more than a load event: the user id must also have moved away from the
    // guest's. A failed attempt ends with a logout event, and by then the failure itself must
    // already be recorded.
    ASSERT_TRUE(run([&] {
        return o.loggedIn ? has(game::UserEvent::USER_LOADED) && user.user() && user.userId() != guestId
                          : has(game::UserEvent::USER_LOGOUT);
    })) << ::testing::PrintToString(userEvents) << server.posts("/mergeGuestToFb").dump();
    auto panel = game::Context::popUpManager()->getPanel<game::ConnectingPanel>();
    if (o.loggedIn) {
        EXPECT_TRUE(has(game::UserEvent::USER_LOGIN));
        EXPECT_EQ(user.userId(), core::OptString(game::BuildKeys::DEV_TEST_FBID));
        EXPECT_TRUE(game::Context::isFBConnected());
        EXPECT_EQ(server.posts("/mergeGuestToFb").size(), 1u);
        EXPECT_EQ(server.posts("/initMobi").size(), 1u);
        EXPECT_TRUE(!panel || panel->isClosing()) << "the connecting panel closes once the player is loaded";
        // The guest's call was not sent as the social player's.
        ASSERT_TRUE(run([&] { return !game::Context::serverQueue()->isBatchInFlight(); }, 60));
        EXPECT_EQ(server.calls(game::BuildKeys::DEV_TEST_FBID).dump().find("removeCoins"), std::string::npos);
    } else {
        EXPECT_TRUE(has(std::string(game::UserEvent::USER_LOGIN_FAILED) + " " + o.reason));
        EXPECT_FALSE(has(game::UserEvent::USER_LOGIN));
        EXPECT_EQ(user.userId(), core::OptString(guestId));
        EXPECT_EQ(storage->activeUser(), guestId);
        EXPECT_FALSE(user.token());
        EXPECT_EQ(user.coins(), guestCoins) << "the guest's progress stays";
        // The guest's start-up posts nothing here, so an empty list shows that no social login was
        // made.
        EXPECT_TRUE(server.posts("/initMobi").empty());
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->failed()) << "the connecting panel says the login failed";
        // The guest's queue is the guest's again, call included.
        EXPECT_NE(platform::toJson(storage->getUserData().get("callsQueue")).find("removeCoins"), std::string::npos);
    }
    if (o.logType) {
        // The log post may arrive after the user events, so it gets a wait of its own.
        ASSERT_TRUE(run([&] { return !server.posts("/log").empty(); }, 200));
        EXPECT_NE(server.posts("/log").dump().find(o.logType), std::string::npos) << server.posts("/log").dump();
    }
    if (std::string(o.merge) == "500") {
        // Another try in the same run merges the same guest again.
        ASSERT_TRUE(server.request("POST", "/admin/social", {{"mergeStatus", "0"}}).ok());
        panel->close();
        // The condition never holds, so this only spends the limit of 20 and lets the panel close
        // before the next press.
        run([] { return false; }, 20);
        screen()->facebookButton()->action({});
        // The failed try recorded no login event, so one found now, together with a second merge
        // post, belongs to this try.
        ASSERT_TRUE(run([&] { return server.posts("/mergeGuestToFb").size() == 2 && has(game::UserEvent::USER_LOGIN); }));
        EXPECT_EQ(server.posts("/mergeGuestToFb")[1]["guestId"], guestId);
    }
}

// In the "server error" row, for example, the network accepts but the merge connection drops, so
// the login fails with "mergeFailed", the guest stays and the network failure is logged.
const Outcome OUTCOMES[] = {
    {"accepted", platform::SimulatedSocialBridge::LoginAnswer::Accept, "", true, nullptr, nullptr},
    {"refused", platform::SimulatedSocialBridge::LoginAnswer::Refuse, "", false, "refused", nullptr},
    {"cancelled", platform::SimulatedSocialBridge::LoginAnswer::Cancel, "", false, "cancelled", nullptr},
    {"server error", platform::SimulatedSocialBridge::LoginAnswer::Accept, "-1", false, "mergeFailed",
     "Merge Error - Network failure"},
    {"merge refused", platform::SimulatedSocialBridge::LoginAnswer::Accept, "500", false, "mergeFailed",
     "Merge Error"},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, SocialLoginOutcomesTest, ::testing::ValuesIn(OUTCOMES),
                         [](const ::testing::TestParamInfo<Outcome>& i) {
                             std::string n = i.param.name;
                             // GoogleTest does not allow spaces in parameter names, so "server
                             // error" becomes "servererror"; names must still differ once the
                             // spaces are gone.
                             std::erase(n, ' ');
                             return n;
                         });

// Runs once and has no table row, so it must not call GetParam(). The login posts serve as its
// clock: the kept login makes the first, the drop the second, the reconnect the third, and the
// logout adds none.
TEST_F(SocialLoginOutcomesTest, LogoutAndALapsedLogin)
{
    testsupport::DevServerProcess server;
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    keptSocialLogin();
    startChain();
    listen();
    game::UserModel& user = *game::Context::userModel();
    ASSERT_TRUE(run([&] { return has(game::UserEvent::USER_LOADED) && game::Context::isFBConnected(); }));

    // The network drops the login by itself: the user login again, without a token; no logout.
    social.dropLogin();
    ASSERT_TRUE(run([&] { return server.posts("/initMobi").size() == 2; }));
    // A missing token is sent as the hash of the four letters "null", not as an empty field.
    EXPECT_EQ(server.posts("/initMobi")[1]["token"], "md5:" + platform::Md5::hex("null"));
    // This also makes sure that the logout event awaited further down was not left over from the
    // drop.
    EXPECT_FALSE(has(game::UserEvent::USER_LOGOUT));
    EXPECT_FALSE(game::Context::isFBConnected());

    // Connect again, then the player's own logout: the token goes, the account stays.
    user.loginUser();
    ASSERT_TRUE(run([&] { return game::Context::isFBConnected() && server.posts("/initMobi").size() == 3; }));
    user.logoutUser();
    ASSERT_TRUE(run([&] { return has(game::UserEvent::USER_LOGOUT); }));
    EXPECT_FALSE(user.token());
    EXPECT_EQ(user.userId(), core::OptString(game::BuildKeys::DEV_TEST_FBID));
    EXPECT_TRUE(game::Context::friendsModel()->invitedFriends().empty());
    EXPECT_EQ(server.posts("/initMobi").size(), 3u) << "a logout asked for makes no login";
}
