/*
 * Runs the daily bonus model with no server behind it. The fixture gives the model its tables and
 * a set of services that read the fixture's own fields, so a test sets conditions by changing
 * those fields. A spin leaves an unanswered token in the fixture; the test then applies a result
 * or a fault and looks at the prize, the winning row, the free spin and the coins. The last test
 * covers when the panel opens by itself.
 */
#include "core/service/AsyncToken.h"
#include "game/events/SlotsEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using game::DailyBonusModel;
using platform::Value;

namespace {

Value json(const char* text) { return platform::parseJson(text); }

// Two rows pay 250, so finding a row by its prize has to settle on one of them. The spin cost of
// 50 is what a paid spin takes from the fixture's 120 coins.
const char* kSection = R"({"payTable": [{"prize": 500, "combination": [5, 5, 5]}, {"prize": 250, "combination": [4, 4, 4]},
    {"prize": 250, "combination": [3, 3, 3]}, {"prize": 10, "combination": [1, 0, 0]}],
    "returnDays": [10, 20, 30, 40, 50], "friendBonus": 5, "spinCost": 50})";

// The model with a spin call that hands back its tokens, so a test answers them.
struct DailyBonusModelTest : ::testing::Test {
    // The model is given pointers to the dispatcher, user and friends. They are declared before
    // it, so they are destroyed after it.
    platform::EventDispatcher dispatcher;
    game::UserModel user;
    game::FriendsModel friends;
    std::vector<core::AsyncTokenPtr> tokens;
    // What each spin was asked for, in step with tokens: entry n belongs to token n.
    std::vector<bool> paidFlags;
    int freeSpinUsed = 0;
    int opened = 0;
    bool enabled = true, online = true, unidentified = false, tutorial = false;
    DailyBonusModel model;

    DailyBonusModelTest()
    {
        model.setTables(json(kSection));
        user.loadUserData(json(R"({"userId": "p1", "coins": 120})"));
        DailyBonusModel::Services s;
        s.dispatcher = &dispatcher;
        s.user = &user;
        s.friends = &friends;
        // Nothing is answered here. The spin stays open until a test applies a result or fault to
        // the token, so the state in between can be checked too.
        s.callSpin = [this](bool paid) {
            paidFlags.push_back(paid);
            tokens.push_back(core::AsyncToken::create());
            return tokens.back();
        };
        // These read the fields when called, so a test can change a field after setServices and
        // the model sees it.
        s.enabled = [this] { return enabled; };
        s.isOnline = [this] { return online; };
        s.isUnidentified = [this] { return unidentified; };
        s.tutorialDisplayed = [this] { return tutorial; };
        s.openPanel = [this] { ++opened; };
        model.setServices(s);
        dispatcher.addEventListener(game::SlotsEvent::FREE_SPIN_USED, [this](platform::Event&) { ++freeSpinUsed; }, this);
    }
};

} // namespace

TEST_F(DailyBonusModelTest, TablesKeepOnlyRowsWithAPrizeAndThreeSymbols)
{
    // Four rows fall out: too few symbols, no combination, a prize that is text, and a negative
    // symbol. The row with four symbols stays, cut to its first three.
    model.setTables(json(R"({"payTable": [{"prize": 100, "combination": [2, 2, 2]}, {"prize": 20, "combination": [1, 1]},
        {"prize": 30}, {"prize": "x", "combination": [1, 1, 1]}, {"prize": 40, "combination": [1, -1, 1]},
        {"prize": 60, "combination": [3, 3, 3, 3]}], "returnDays": [1, 2], "friendBonus": 7, "spinCost": 9})"));
    ASSERT_EQ(model.PAY_TABLE.size(), 2u);
    EXPECT_EQ(model.PAY_TABLE[0].prize, 100);
    EXPECT_EQ(model.PAY_TABLE[1].prize, 60);
    EXPECT_EQ(model.PAY_TABLE[1].combination, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(model.RETURN_DAYS, (std::vector<int>{1, 2}));
    EXPECT_EQ(model.FRIEND_BONUS, 7);
    EXPECT_EQ(model.SPIN_COST, 9);

    // A null section empties the tables and sets the amounts to 0; nothing of the earlier section
    // lingers.
    model.setTables(Value());
    EXPECT_TRUE(model.PAY_TABLE.empty());
    EXPECT_TRUE(model.RETURN_DAYS.empty());
    EXPECT_EQ(model.FRIEND_BONUS, 0);
    EXPECT_EQ(model.SPIN_COST, 0);
}

TEST_F(DailyBonusModelTest, ReturnBonusFollowsTheServersReturnDay)
{
    EXPECT_FALSE(model.loaded());
    EXPECT_EQ(model.returnBonus(), 0);
    // Days count from 1, so day 3 pays the third entry, 30. Days outside 1 to 5 pay nothing.
    const std::pair<int, int> cases[] = {{1, 10}, {3, 30}, {5, 50}, {0, 0}, {6, 0}, {-2, 0}};
    for (auto [day, coins] : cases) {
        model.loadDailyBonus(json(("{\"freeSpin\": true, \"returnDays\": " + std::to_string(day) + "}").c_str()));
        EXPECT_TRUE(model.loaded());
        EXPECT_TRUE(model.freeSpin());
        EXPECT_EQ(model.returnBonus(), coins) << "return day " << day;
    }
    // A reply without the record leaves the state as it was.
    model.loadDailyBonus(Value());
    // -2 is the day of the last case: the day is kept as it was sent, even where it earns no
    // bonus.
    EXPECT_EQ(model.returnDays(), -2);
}

TEST_F(DailyBonusModelTest, FriendsBonusIsPaidPerPlayingFriend)
{
    EXPECT_EQ(model.friendsBonus(), 0);
    friends.loadGameFriends(json(R"([{"userId": "a", "username": "Ann"}, {"userId": "b", "username": "Bo"},
        {"userId": "c", "username": "Cy"}, {"userId": "d", "username": "Di"}])"));
    // Four friends at 5 coins each.
    EXPECT_EQ(model.friendsBonus(), 20);
}

TEST_F(DailyBonusModelTest, AFreeSpinsResultIsThePrizeUsesTheSpinOnceAndLeavesTheCoins)
{
    model.loadDailyBonus(json(R"({"freeSpin": true, "returnDays": 2})"));
    std::vector<std::string> results;
    // Notes the reply together with the model's prize at that moment, so the text shows which of
    // the two handlers ran first.
    model.spinSlots([&](const Value& v) { results.push_back(v.toString() + "/" + std::to_string(model.spinBonus())); });
    // Stops the test here if no spin was asked for, as the lines below index into the tokens.
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(paidFlags[0], false);
    tokens[0]->applyResult(Value("250"));
    // The model's own handler ran first: the caller already sees the prize.
    EXPECT_EQ(results, std::vector<std::string>{"250/250"});
    // Rows count from 0; rows 1 and 2 both pay 250.
    EXPECT_EQ(model.winningSlot(), 1) << "the first row of the prize";
    EXPECT_FALSE(model.freeSpin());
    EXPECT_EQ(freeSpinUsed, 1);
    EXPECT_EQ(user.coins(), 120);

    // With the free spin gone the next spin is paid and lowers the shown coins.
    model.spinSlots({});
    EXPECT_EQ(paidFlags[1], true);
    tokens[1]->applyResult(Value("10"));
    EXPECT_EQ(model.spinBonus(), 10);
    EXPECT_EQ(model.winningSlot(), 3);
    // 120 less the cost of 50. The prize of 10 is not added to the coins by the model.
    EXPECT_EQ(user.coins(), 70);
    EXPECT_EQ(freeSpinUsed, 1);
}

TEST_F(DailyBonusModelTest, RepliesThatAreNoPrizeGiveZeroAndNoRow)
{
    // A prize may come as a number or as text holding one. Other replies, and a number too large,
    // count as 0. The 500 has to stay last, since the check after the loop relies on its row.
    const std::pair<const char*, int> cases[] = {{"\"77\"", 77}, {"\"abc\"", 0}, {"null", 0}, {"{}", 0}, {"\"\"", 0},
                                                  {"\"99999999999999\"", 0}, {"500", 500}};
    for (auto [reply, prize] : cases) {
        model.spinSlots({});
        tokens.back()->applyResult(json(reply));
        EXPECT_EQ(model.spinBonus(), prize) << reply;
    }
    EXPECT_EQ(model.winningSlot(), 0);
    model.spinSlots({});
    tokens.back()->applyResult(Value("77"));
    // 77 is a valid prize but no row pays it, so the row goes to -1 instead of keeping the 0 of
    // the spin before.
    EXPECT_EQ(model.winningSlot(), -1);
}

TEST_F(DailyBonusModelTest, AFailedSpinReachesOnlyTheCallerAndKeepsTheFreeSpin)
{
    model.loadDailyBonus(json(R"({"freeSpin": true, "returnDays": 1})"));
    int faults = 0, results = 0;
    model.spinSlots([&](const Value&) { ++results; }, [&](const Value&) { ++faults; });
    // A fault must change nothing in the model: the free spin stays, no event goes out and no
    // coins are taken.
    tokens[0]->applyFault(json(R"({"status": "error"})"));
    EXPECT_EQ(faults, 1);
    EXPECT_EQ(results, 0);
    EXPECT_TRUE(model.freeSpin());
    EXPECT_EQ(freeSpinUsed, 0);
    EXPECT_EQ(user.coins(), 120);
    // Tried again, it is still the free spin.
    model.spinSlots({});
    EXPECT_EQ(paidFlags, (std::vector<bool>{false, false}));
}

TEST_F(DailyBonusModelTest, TheAutomaticOpeningNeedsEveryCondition)
{
    struct Case {
        const char* name;
        std::function<void(DailyBonusModelTest&)> change;
    };
    // Each case breaks a single condition while the rest hold, so a panel that opens anyway points
    // to the check that failed.
    const Case cases[] = {
        {"switch off", [](DailyBonusModelTest& t) { t.enabled = false; }},
        {"new player", [](DailyBonusModelTest& t) { t.user.setIsNew(true); }},
        {"offline", [](DailyBonusModelTest& t) { t.online = false; }},
        {"unidentified", [](DailyBonusModelTest& t) { t.unidentified = true; }},
        {"no free spin", [](DailyBonusModelTest& t) { t.model.loadDailyBonus(json(R"({"freeSpin": false})")); }},
        {"already shown", [](DailyBonusModelTest& t) { t.model.setShownAutomatically(true); }},
        {"tutorial showing", [](DailyBonusModelTest& t) { t.tutorial = true; }},
    };
    for (const Case& c : cases) {
        // Every condition is put back first, because the case before left its own one broken.
        enabled = online = true;
        unidentified = tutorial = false;
        user.setIsNew(false);
        model.setShownAutomatically(false);
        model.loadDailyBonus(json(R"({"freeSpin": true, "returnDays": 1})"));
        c.change(*this);
        // The "already shown" case starts with the flag set, so the flag is compared with its
        // earlier value, not with false. A refused opening must not use up the one automatic
        // showing.
        const bool shownBefore = model.shownAutomatically();
        EXPECT_FALSE(model.tryDailyBonus()) << c.name;
        EXPECT_EQ(opened, 0) << c.name;
        EXPECT_EQ(model.shownAutomatically(), shownBefore) << c.name;
    }
    model.setShownAutomatically(false);
    enabled = online = true;
    unidentified = tutorial = false;
    user.setIsNew(false);
    model.loadDailyBonus(json(R"({"freeSpin": true, "returnDays": 1})"));
    EXPECT_TRUE(model.tryDailyBonus());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(model.shownAutomatically());
    // The free spin is still there, so only the shown flag set by the first opening can refuse
    // this one.
    EXPECT_FALSE(model.tryDailyBonus()) << "once a run";
    EXPECT_EQ(opened, 1);
}
