// The daily bonus and the promotion data through the app's own start-up against the dev server.
#include "game/SocialAppFixture.h"

#include "game/controller/MobileLoadController.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/NoLivesPromotionScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "platform/net/HttpClient.h"

using game::DailyBonusModel;
using platform::Value;

class BonusChainServerTest : public LoadChainAppTest {
protected:
    testsupport::DevServerProcess server{{"--game-data", std::string(WORDGAME_BINARY_DIR) + "/assets/mobileData.bin"}};

    // The chain up to the loaded player; the promotion downloads have landed too.
    void startApp()
    {
        ASSERT_NO_FATAL_FAILURE(useServer(server));
        game::Context::loadController()->initLoadingChain();
        ASSERT_TRUE(run([] {
            return game::Context::dailyBonusModel()->loaded() && game::PromotionScreen::hasData() &&
                   game::NoLivesPromotionScreen::hasData();
        }));
    }

    struct Outcome {
        bool done = false, faulted = false;
        Value reply;
    };
    Outcome spin()
    {
        Outcome o;
        game::Context::dailyBonusModel()->spinSlots(
            [&o](const Value& v) {
                o.done = true;
                o.reply = v;
            },
            [&o](const Value&) {
                o.done = true;
                o.faulted = true;
            });
        run([&o] { return o.done; });
        return o;
    }
};

TEST_F(BonusChainServerTest, TheStartLoadsTheDailyBonusTablesAndThePromotionData)
{
    startApp();
    DailyBonusModel& bonus = *game::Context::dailyBonusModel();
    EXPECT_TRUE(bonus.freeSpin());
    EXPECT_EQ(bonus.returnDays(), 1);
    EXPECT_EQ(bonus.returnBonus(), DailyBonusModel::RETURN_DAYS.at(0));
    EXPECT_FALSE(DailyBonusModel::PAY_TABLE.empty());
    EXPECT_EQ(DailyBonusModel::SPIN_COST_CURRENCY, "coins");
    // The banners of the list are addresses on the server.
    const auto games = game::PromotionScreen::orderedGames();
    ASSERT_FALSE(games.empty());
    EXPECT_EQ(games[0].get("picMed").toString().rfind(server.base(), 0), 0u);
    EXPECT_FALSE(game::NoLivesPromotionScreen::promotionsData().get("text").toString().empty());
}

TEST_F(BonusChainServerTest, TheSpinsSuccessFailureAndLostReply)
{
    startApp();
    DailyBonusModel& bonus = *game::Context::dailyBonusModel();
    const std::string id = game::Context::userModel()->userId().value_or("");
    ASSERT_TRUE(server.request("POST", "/admin/dailyBonus", {{"prize", "150"}}).ok());

    // The server fails the call: nothing changes and the spin can be tried again.
    server.faults({{"mode", "fail"}, {"count", "1"}});
    Outcome failed = spin();
    EXPECT_TRUE(failed.faulted);
    EXPECT_TRUE(bonus.freeSpin());
    EXPECT_TRUE(server.calls(id).empty());

    // The server books the spin but the reply is lost: still the free spin on the device.
    server.faults({{"mode", "drop"}, {"count", "1"}});
    Outcome lost = spin();
    EXPECT_TRUE(lost.faulted);
    EXPECT_TRUE(bonus.freeSpin());

    // Tried again: the prize the server booked, once.
    ASSERT_TRUE(server.request("POST", "/admin/dailyBonus", {{"prize", "500"}}).ok());
    Outcome won = spin();
    ASSERT_FALSE(won.faulted);
    EXPECT_EQ(won.reply.toString(), "150");
    EXPECT_EQ(bonus.spinBonus(), 150);
    EXPECT_EQ(bonus.winningSlot(), 2);
    EXPECT_FALSE(bonus.freeSpin());
    const nlohmann::json calls = server.calls(id);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["service"], "DailyBonusService");
    EXPECT_EQ(calls[0]["method"], "spin");
    const auto state = nlohmann::json::parse(server.request("GET", "/admin/state", {{"userId", id}}).body);
    EXPECT_EQ(state["userData"]["coins"], 500 + 150 + DailyBonusModel::RETURN_DAYS.at(0));
}
