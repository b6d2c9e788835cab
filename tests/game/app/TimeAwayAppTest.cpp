// What holds while the game is closed, through the app's real start-up over one storage folder
// against the dev server: lives refill by the clock (the server's clock moved, or the stored stamp
// moved), a friend's send-life cooldown and a logout outlast a restart, and a statistic whose post
// was cut off is booked once.
#include "game/RelaunchAppFixture.h"

#include "core/service/ServerQueue.h"
#include "game/controller/CallsMap.h"
#include "game/events/UserEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/LivesModel.h"
#include "platform/net/Md5.h"

#include <algorithm>
#include <set>

namespace {

class TimeAwayAppTest : public RelaunchAppFixture {
protected:
    static constexpr int kHour = 3600;

    nlohmann::json serverState(testsupport::DevServerProcess& server, const std::string& id)
    {
        return nlohmann::json::parse(server.request("GET", "/admin/state", {{"userId", id}}).body, nullptr, false);
    }
    bool queueSent() { return storage && storage->getUserData().get("callsQueue").length() == 0; }
    static std::string playerId() { return game::Context::userModel()->userId().value_or(""); }
    // The player state of the run has come from the server (the offline start brings no daily bonus).
    bool loadedFromServer()
    {
        return run([] { return game::Context::userModel()->user() && game::Context::dailyBonusModel()->loaded(); });
    }
    void moveServerClock(testsupport::DevServerProcess& server, int seconds)
    {
        ASSERT_TRUE(server.request("POST", "/admin/clock", {{"offsetSeconds", std::to_string(seconds)}}).ok());
    }
    // Between two runs: the stored lives record as if written that many seconds earlier.
    void moveStoredLivesStamp(int secondsEarlier)
    {
        ASSERT_EQ(app, nullptr) << "the game is closed";
        core::MobileStorageManager files(game::SetupMap::STORAGE_NAME, storeDir, secrets);
        platform::Value lives = files.getUserData().get("lives");
        ASSERT_TRUE(lives.get("timeStamp").isNumber());
        lives.set("timeStamp", lives.get("timeStamp").toNumber() - secondsEarlier * 1000.0);
        files.flushData();
    }
    // Connects the guest at the start screen; the social player with their game friends.
    void connect()
    {
        ASSERT_TRUE(startButtonsShown());
        ASSERT_TRUE(startScreen()->facebookButton());
        startScreen()->facebookButton()->action({});
        ASSERT_TRUE(run([] {
            return game::Context::isFBConnected() && !game::Context::friendsModel()->gameFriends().empty();
        }));
    }
};

TEST_F(TimeAwayAppTest, LivesRefillWhileTheGameIsClosedOnlineAndOffline)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    launch(false);
    ASSERT_TRUE(loadedFromServer());
    const std::string id = playerId();
    auto takeEveryLife = [&] {
        game::LivesModel& lives = *game::Context::livesModel();
        while (lives.fullLives() > 0)
            lives.removeLife();
        ASSERT_TRUE(run([&] { return queueSent() && serverState(server, id)["lives"]["lives"] < 1; }));
    };
    takeEveryLife();
    const double slots = game::Context::livesModel()->lifeSlots();
    ASSERT_GE(slots, 4);
    const int freeLifeTime = game::Context::config().get("FREE_LIFE_TIME").toInt32();
    ASSERT_EQ(freeLifeTime, 1800);

    // Back two hours later, online: the server's lives, refilled as the game counts: four, and the
    // fifth on its way (not none and a whole half hour to wait).
    quit();
    moveServerClock(server, 2 * kHour);
    launch();
    ASSERT_TRUE(loadedFromServer());
    {
        const game::LivesModel& lives = *game::Context::livesModel();
        EXPECT_EQ(lives.fullLives(), 4);
        EXPECT_GT(lives.timeToNextLife(), freeLifeTime - 60);
    }

    // Every life taken again; back two hours later by the stored record, without a network.
    takeEveryLife();
    quit();
    moveStoredLivesStamp(2 * kHour);
    online = false;
    launch();
    ASSERT_TRUE(run([] { return game::Context::userModel()->user() != nullptr; }));
    EXPECT_FALSE(game::Context::dailyBonusModel()->loaded()) << "the offline start, from the storage";
    const game::LivesModel& lives = *game::Context::livesModel();
    EXPECT_EQ(lives.fullLives(), 4);
    EXPECT_GT(lives.timeToNextLife(), freeLifeTime - 60);
}

TEST_F(TimeAwayAppTest, AFriendsSendLifeCooldownOutlastsARestartUntilItsTimeIsUp)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    launch(false);
    connect();
    game::FriendsModel* friends = game::Context::friendsModel();
    const std::string to = friends->gameFriends().front()->userId.value_or("");
    std::vector<std::string> ids{to};
    friends->sendLife(ids);
    ASSERT_EQ(ids.size(), 1u);
    const int cooldown = game::Context::config().get("SEND_LIFE_COOLDOWN").toInt32() * kHour;
    ASSERT_GT(cooldown, 0);
    ASSERT_TRUE(run([&] { return queueSent() && !server.calls(playerId()).empty(); }));

    auto friendAfterRestart = [&] {
        launch();
        EXPECT_TRUE(run([&] {
            auto* f = game::Context::friendsModel();
            return game::Context::isFBConnected() && f && f->getFriendById(to);
        }));
        return game::Context::friendsModel()->getFriendById(to);
    };
    const game::spFriendVO again = friendAfterRestart();
    ASSERT_TRUE(again);
    EXPECT_GT(again->sendLifeCooldown, cooldown - 120);
    EXPECT_LE(again->sendLifeCooldown, cooldown);
    EXPECT_FALSE(game::Context::friendsModel()->canSendLife(*again)) << "the heart stays away after a restart";
    for (const auto& other : game::Context::friendsModel()->gameFriends())
        if (other->userId != to) {
            EXPECT_TRUE(game::Context::friendsModel()->canSendLife(*other)) << other->userId.value_or("");
        }

    // A day later the heart is back.
    quit();
    moveServerClock(server, cooldown);
    const game::spFriendVO later = friendAfterRestart();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->sendLifeCooldown, 0);
    EXPECT_TRUE(game::Context::friendsModel()->canSendLife(*later));
}

TEST_F(TimeAwayAppTest, ALogOutHoldsAcrossARestart)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    launch(false);
    connect();
    const std::string id = playerId();
    EXPECT_EQ(id, game::BuildKeys::DEV_TEST_FBID);
    bool loggedOut = false;
    game::Context::dispatcher()->addEventListener(game::UserEvent::USER_LOGOUT, [&](platform::Event&) { loggedOut = true; }, this);
    game::Context::userModel()->logoutUser();
    ASSERT_TRUE(run([&] { return loggedOut; }));
    ASSERT_FALSE(game::Context::isFBConnected());

    // The next launch does not log the social account back in: the same player, as a user
    // without a token, and the start screen offers Connect.
    const size_t logins = server.posts("/initMobi").size();
    launch();
    ASSERT_TRUE(startButtonsShown());
    step(2);
    EXPECT_FALSE(game::Context::isFBConnected());
    EXPECT_EQ(playerId(), id);
    ASSERT_EQ(server.posts("/initMobi").size(), logins + 1);
    EXPECT_EQ(server.posts("/initMobi").back()["token"], "md5:" + platform::Md5::hex("null"));
    ASSERT_TRUE(startScreen()->facebookButton());
    EXPECT_TRUE(startScreen()->facebookButton()->visible());

    // Connecting again logs in again, and that login is kept for the next launch.
    connect();
    launch();
    EXPECT_TRUE(run([] { return game::Context::isFBConnected(); }));
}

TEST_F(TimeAwayAppTest, AStatisticWhosePostWasCutOffIsBookedOnceAfterTheRestart)
{
    testsupport::DevServerProcess server;
    ASSERT_TRUE(server.running());
    useServer(server);
    // The first statistic, the online ping of the start, is booked and its answer never comes.
    ASSERT_TRUE(server.request("POST", "/admin/stats", {{"dropReplies", "1"}}).ok());
    launch(false);
    ASSERT_TRUE(loadedFromServer());
    const std::string id = playerId();
    auto booked = [&] {
        return nlohmann::json::parse(server.request("GET", "/admin/stats", {{"userId", id}}).body, nullptr, false);
    };
    ASSERT_TRUE(run([&] { return booked().size() == 1 && game::Context::callsMap()->statsInFlight() == 0; }));
    EXPECT_FALSE(storage->getUserData().get("stats").isNullish()) << "kept for the next send";

    // The next run sends it again with its own ping; the server books each once.
    launch();
    ASSERT_TRUE(loadedFromServer());
    ASSERT_TRUE(run([&] {
        return server.posts("/stats").size() >= 2 && game::Context::callsMap()->statsInFlight() == 0;
    }));
    const nlohmann::json all = booked();
    ASSERT_EQ(all.size(), 2u) << all.dump();
    std::set<std::string> ids;
    for (const auto& s : all) {
        EXPECT_EQ(s["type"], "log_online_users");
        EXPECT_TRUE(s["data"]["timestamp"].is_number_integer()) << s.dump();
        ids.insert(s["data"].value("eventId", ""));
    }
    EXPECT_EQ(ids.size(), 2u);
    // The second run posted the first statistic again.
    auto eventsOf = [](const nlohmann::json& post) {
        std::vector<std::string> out;
        const auto form = nlohmann::json::parse(post["data"].get<std::string>());
        for (const auto& category : form["data"])
            for (const auto& item : category["items"]) {
                out.push_back(item["data"].value("eventId", ""));
                // Sent again after the storage kept it, still the whole number it was.
                EXPECT_TRUE(item["data"]["timestamp"].is_number_integer()) << item.dump();
            }
        return out;
    };
    const nlohmann::json posts = server.posts("/stats");
    const std::vector<std::string> first = eventsOf(posts.at(0));
    ASSERT_EQ(first.size(), 1u);
    size_t sentAgain = 0;
    for (size_t i = 1; i < posts.size(); ++i)
        for (const auto& e : eventsOf(posts[i]))
            sentAgain += e == first[0];
    EXPECT_EQ(sentAgain, 1u);
}

} // namespace
