// The server's side of time away: a player's lives refill while the game is closed, as the game
// itself refills them, and the lives sent to friends keep their cooldown from the sending on.
#include "devserver/Lives.h"
#include "devserver/SentLives.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

constexpr long long kNow = 1'800'000'000'000LL;
constexpr long long kMinute = 60'000, kHour = 60 * kMinute;

json record(double lives, int slots, long long stampMs, int unlimited = 0)
{
    json r = {{"lives", lives}, {"lifeSlots", slots}, {"freeLives", unlimited}};
    if (stampMs)
        r["timeStamp"] = stampMs;
    return r;
}

} // namespace

TEST(DevServerLives, TimeAwayRefillsAsTheGameCountsIt)
{
    struct Case {
        const char* name;
        json lives;
        double freeLifeTime;
        double livesAfter;
        int unlimitedAfter;
        long long stampAfter;
    };
    const Case cases[] = {
        {"none left, two hours away: four of the half-hour lives", record(0, 5, kNow - 2 * kHour), 1800, 4, 0, kNow},
        {"1 of 5 an hour earlier fills up", record(1, 5, kNow - kHour), 600, 5, 0, kNow},
        {"1 of 5 a quarter hour earlier", record(1, 5, kNow - 15 * kMinute), 600, 2.5, 0, kNow},
        {"what is left of a second counts next time", record(1, 5, kNow - 15 * kMinute - 400), 600, 2.5, 0,
         kNow - 400},
        {"unlimited lives use the time away first", record(1, 5, kNow - 20 * kMinute, 600), 600, 2, 0, kNow},
        {"unlimited lives longer than the time away", record(1, 5, kNow - 5 * kMinute, 600), 600, 1, 300, kNow},
        {"a clock set back counts as no time away", record(2, 5, kNow + kHour), 600, 2, 0, kNow},
        {"no stamp: no time away", record(3, 5, 0), 600, 3, 0, kNow},
        {"lives do not refill without a refill time", record(3, 5, kNow - kHour), 0, 3, 0, kNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json lives = c.lives;
        devserver::Lives::refill(lives, kNow, c.freeLifeTime);
        EXPECT_DOUBLE_EQ(lives["lives"].get<double>(), c.livesAfter);
        EXPECT_EQ(lives["lifeSlots"], 5);
        EXPECT_EQ(lives["freeLives"], c.unlimitedAfter);
        EXPECT_EQ(lives["timeStamp"], c.stampAfter);
    }
}

TEST(DevServerLives, ALifeIsTakenAndGivenAsTheGameDoes)
{
    struct Case {
        const char* name;
        json lives;
        const char* method;
        double livesAfter;
        long long stampAfter;
    };
    const Case cases[] = {
        // Time with full lives never counts towards a later life: refilling starts now.
        {"taken from full lives an hour after the last", record(5, 5, kNow - kHour), "removeLife", 4, kNow},
        {"taken while refilling", record(2.5, 5, kNow), "removeLife", 1.5, kNow},
        {"none taken without a whole life", record(0.9, 5, kNow), "removeLife", 0.9, kNow},
        {"taken after the time away refilled one", record(0.5, 5, kNow - 15 * kMinute), "removeLife", 0, kNow},
        {"given while refilling", record(2.5, 5, kNow), "addLife", 3.5, kNow},
        {"given near the slots: the fraction above is lost", record(4.5, 5, kNow), "addLife", 5, kNow},
        {"none given at the slots", record(5, 5, kNow), "addLife", 5, kNow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json lives = c.lives;
        devserver::Lives::apply(lives, c.method, kNow, 1800);
        EXPECT_DOUBLE_EQ(lives["lives"].get<double>(), c.livesAfter);
        EXPECT_EQ(lives["timeStamp"], c.stampAfter);
    }
    // While unlimited lives run, none is taken or given.
    for (const char* method : {"removeLife", "addLife"}) {
        json lives = record(3, 5, kNow, 100);
        devserver::Lives::apply(lives, method, kNow, 1800);
        EXPECT_DOUBLE_EQ(lives["lives"].get<double>(), 3) << method;
    }
}

TEST(DevServerSentLives, EachFriendsCooldownCountsFromTheSending)
{
    json state = json::object();
    ASSERT_TRUE(devserver::SentLives::record(state, json::array({json::array({"f1", "f2"})}), kNow - 23 * kHour));
    ASSERT_TRUE(devserver::SentLives::record(state, json::array({json::array({"f2"})}), kNow - kHour));
    json friends = json::array({{{"userId", "f1"}}, {{"userId", "f2"}}, {{"userId", "f3"}}});
    devserver::SentLives::applyCooldowns(friends, state, kNow, 24);
    EXPECT_EQ(friends[0]["sendLifeCooldown"], 3600);
    EXPECT_EQ(friends[1]["sendLifeCooldown"], 23 * 3600) << "sent again: the later sending counts";
    EXPECT_EQ(friends[2]["sendLifeCooldown"], 0);

    // A second after f1's cooldown is over it may get a life again, and the sending is forgotten.
    devserver::SentLives::applyCooldowns(friends, state, kNow + kHour + 1000, 24);
    EXPECT_EQ(friends[0]["sendLifeCooldown"], 0);
    EXPECT_FALSE(state["livesSent"].contains("f1"));
    // Part of a second left still counts as a second: a cooldown never ends early.
    devserver::SentLives::applyCooldowns(friends, state, kNow + 23 * kHour - 200, 24);
    EXPECT_EQ(friends[1]["sendLifeCooldown"], 1);
    // A clock set back since never makes a cooldown longer than a whole one.
    devserver::SentLives::applyCooldowns(friends, state, kNow - 5 * kHour, 24);
    EXPECT_EQ(friends[1]["sendLifeCooldown"], 24 * 3600);
}

TEST(DevServerSentLives, OnlyAListOfIdsIsBooked)
{
    const json bad[] = {json::array(), json::array({"f1"}), json::array({json::array({1})}),
                        json::array({json::array({""})}), json::array({json::array({std::string(65, 'x')})})};
    for (const json& params : bad) {
        json state = json::object();
        EXPECT_FALSE(devserver::SentLives::record(state, params, kNow)) << params.dump();
        EXPECT_FALSE(state.contains("livesSent")) << params.dump();
    }
}
