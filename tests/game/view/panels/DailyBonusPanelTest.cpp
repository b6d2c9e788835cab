/*
 * Takes the daily bonus panel from its opening state through a spin to the coins credited on
 * closing. A test loads the bonus state and opens the panel by event, then starts a spin whose
 * token stays unanswered until the test applies a result or a fault. From there only step() moves
 * time, so reels, flying coins and the final credit are checked at chosen moments. The fixture's
 * lists of tokens and alerts and its count of ended spins show what the panel asked for and
 * reported.
 */
#include "game/ShellFixture.h"

#include "core/managers/LayoutManager.h"
#include "core/service/AsyncToken.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/SlotsEvent.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/FriendsModel.h"
#include "game/model/UserModel.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "platform/value/Json.h"
#include "support/GameDataFiles.h"

#include <fstream>
#include <sstream>

using game::DailyBonusModel;
using game::DailyBonusPanel;
using platform::Value;

using testsupport::gameDataJson;

// The panel in the app's wiring with the packaged art, layout and prize table; the spin call
// hands back its tokens, so each test answers as the server would.
class DailyBonusPanelTest : public ShellFixture {
protected:
    std::vector<core::AsyncTokenPtr> tokens;
    std::vector<Value> alerts;
    std::vector<std::string> noCurrency;
    int spinEnded = 0;

    void SetUp() override
    {
        ShellFixture::SetUp();
        game::Context::layoutSettings()->layoutData = gameDataJson("LAYOUT.json");
        model().setTables(gameDataJson("DAILY_BONUS.json"));
        loadAtlases(game::Context::setupMap()->commonAtlases());
        // Each spin adds an unanswered token, so tokens.back() belongs to the latest spin and an
        // empty list proves that no request was made.
        model().services().callSpin = [this](bool) {
            tokens.push_back(core::AsyncToken::create());
            return tokens.back();
        };
        // The 100 coins are the baseline for the credit checks: an unchanged balance stays at 100,
        // and a bonus of 285 makes it 385.
        game::Context::userModel()->loadUserData(platform::parseJson(R"({"userId": "p1", "coins": 100})"));
        auto* d = game::Context::dispatcher();
        d->on<game::OpenAlertEvent>(game::OpenAlertEvent::SERVER_ERROR_ALERT, this,
                                    [this](game::OpenAlertEvent& e) { alerts.push_back(e.initObj); });
        d->on<game::OpenAlertEvent>(game::OpenAlertEvent::NO_CURRENCY_ALERT, this,
                                    [this](game::OpenAlertEvent& e) { noCurrency.push_back(e.initObj.toString()); });
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
    }

    DailyBonusModel& model() { return *game::Context::dailyBonusModel(); }

    std::shared_ptr<DailyBonusPanel> open(const char* state)
    {
        // The state goes into the model before the request, because the panel that the event opens
        // has to show it.
        model().loadDailyBonus(platform::parseJson(state));
        game::OpenPanelEvent e(game::OpenPanelEvent::DAILY_BONUS_PANEL);
        game::Context::dispatcher()->dispatchEvent(e);
        std::shared_ptr<DailyBonusPanel> panel;
        // Keeps the last panel of the right type; the result stays null when the event opened
        // none, so callers assert it before use.
        for (const auto& p : popUps().panels())
            if (auto d = std::dynamic_pointer_cast<DailyBonusPanel>(p))
                panel = d;
        if (panel)
            panel->slots()->addEventListener(game::SlotsEvent::SPIN_ENDED, [this](platform::Event&) { ++spinEnded; }, this);
        step(0.4);
        return panel;
    }
};

TEST_F(DailyBonusPanelTest, TheReelsStopLeftToRightOnEveryPrizesSymbols)
{
    ASSERT_FALSE(model().PAY_TABLE.empty());
    // Every row gets a fresh panel and is answered with its own prize, so the reels must find
    // their way from the prize back to that row's symbols.
    for (const auto& row : model().PAY_TABLE) {
        auto panel = open(R"({"freeSpin": true, "returnDays": 0})");
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->slots()->spinButton());
        panel->slots()->onSpin();
        EXPECT_FALSE(panel->closeButton()->isEnabled());
        tokens.back()->applyResult(Value(std::to_string(row.prize)));
        const auto& reels = panel->slots()->reels();
        // A stop of -1 means the reel has not been seen at rest yet. The first resting frame is
        // kept as seconds: frame 114 of 30 per second gives 3.8. A reel that never stops keeps -1
        // and fails the timing checks below.
        std::vector<double> stops(reels.size(), -1);
        for (int frame = 1; frame <= 8 * 30; ++frame) {
            step(1.0 / 30);
            for (size_t i = 0; i < reels.size(); ++i)
                if (stops[i] < 0 && !reels[i]->spinning())
                    stops[i] = frame / 30.0;
        }
        for (size_t i = 0; i < reels.size(); ++i) {
            EXPECT_EQ(reels[i]->targetSymbol(), row.combination[i]) << row.prize;
            EXPECT_EQ(reels[i]->symbol()->texture(),
                      game::Context::assetsManager()->getTexture("slots/symbol" + std::to_string(row.combination[i])));
            EXPECT_TRUE(reels[i]->symbol()->visible());
            EXPECT_FALSE(reels[i]->strip()->visible());
        }
        EXPECT_LT(stops[0], stops[1]);
        EXPECT_LT(stops[1], stops[2]);
        // The first reel rests at about 3.8 s and the last 2.6 s later, at about 6.4 s, well
        // within the 8 simulated seconds.
        EXPECT_NEAR(stops[2] - stops[0], 2.6, 0.1);
        EXPECT_NEAR(stops[0], 3.8, 0.1);
        EXPECT_EQ(spinEnded, 1);
        EXPECT_EQ(panel->earnedCoins(), row.prize) << "return day 0 and no friends";
        EXPECT_TRUE(panel->closeButton()->isEnabled());
        EXPECT_FALSE(panel->slots()->spinButton()->visible()) << "no free spin is left";
        // The counter belongs to the fixture and outlives the panel, so it is cleared for the next
        // row; removing the panel leaves open() only the new one to find.
        spinEnded = 0;
        popUps().removePanel(panel.get());
        step(0.1);
    }
}

TEST_F(DailyBonusPanelTest, PrizeReturnDayAndFriendsAddUpAndClosingCreditsThemOnce)
{
    game::Context::friendsModel()->loadGameFriends(platform::parseJson(
        R"([{"userId": "a", "username": "A"}, {"userId": "b", "username": "B"}, {"userId": "c", "username": "C"}])"));
    // Return day 2 lights the item at index 1, as the items count from zero. The bonus adds up as
    // 250 for the spin, 20 for the return day and 15 more with three friends loaded, 285 in all.
    auto panel = open(R"({"freeSpin": true, "returnDays": 2})");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->totalText()->text(), "-");
    EXPECT_TRUE(panel->dayItems()[1]->active());
    EXPECT_FALSE(panel->dayItems()[0]->active());
    panel->slots()->onSpin();
    EXPECT_EQ(panel->totalText()->text(), "");
    tokens.back()->applyResult(Value("250"));
    // Just past the last reel's stop at about 6.4 s, so the first coins are in the air but the
    // total is not yet written.
    step(6.5);
    ASSERT_EQ(spinEnded, 1);
    EXPECT_EQ(panel->flyingCoins(), 5) << "from the winning row";
    step(1.0);
    EXPECT_EQ(panel->totalText()->text(), "250");
    step(0.6);
    EXPECT_EQ(panel->flyingCoins(), 5) << "from the return day";
    step(1.2);
    EXPECT_EQ(panel->returnText()->text(), "20");
    EXPECT_EQ(panel->totalText()->text(), "270");
    step(0.5);
    EXPECT_EQ(panel->earnedCoins(), 285);
    EXPECT_TRUE(panel->shareButton()->isEnabled());

    // The second press comes while the first close is still running and must not credit again. The
    // balance is still 100 after 1.0 s, 385 by 1.2 s, and unchanged a second later.
    panel->closeButton()->action({});
    panel->closeButton()->action({});
    step(1.0);
    EXPECT_EQ(game::Context::userModel()->coins(), 100);
    step(0.2);
    EXPECT_EQ(game::Context::userModel()->coins(), 385);
    step(1.0);
    EXPECT_EQ(game::Context::userModel()->coins(), 385);
    EXPECT_TRUE(panel->isDisposed() || panel->isClosing());
}

TEST_F(DailyBonusPanelTest, AFailedSpinStopsTheLoopKeepsTheFreeSpinAndClosesWithASimpleError)
{
    auto panel = open(R"({"freeSpin": true, "returnDays": 1})");
    ASSERT_TRUE(panel);
    panel->slots()->onSpin();
    EXPECT_TRUE(panel->slots()->loopPending());
    tokens.back()->applyFault(platform::parseJson(R"({"status": "error"})"));
    EXPECT_FALSE(panel->slots()->loopPending()) << "the delayed loop is cancelled";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].get("type").toString(), "simpleError");
    // The alert carries only its type; the server's reply is not passed on under "error".
    EXPECT_TRUE(alerts[0].get("error").isUndefined());
    EXPECT_TRUE(panel->isClosing());
    EXPECT_TRUE(model().freeSpin());
    EXPECT_EQ(game::Context::userModel()->coins(), 100);
}

TEST_F(DailyBonusPanelTest, APrizeWithoutARowTakesTheFailurePath)
{
    auto panel = open(R"({"freeSpin": true, "returnDays": 1})");
    panel->slots()->onSpin();
    // No row pays 7, so the reels have no combination to stop on. Unlike a fault, this is still a
    // result, which is why the free spin is gone afterwards.
    tokens.back()->applyResult(Value("7"));
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(panel->isClosing());
    EXPECT_FALSE(model().freeSpin()) << "the server's answer used the spin";
}

TEST_F(DailyBonusPanelTest, WithoutAFreeSpinThereIsNoSpinButtonAndClosingCreditsNothing)
{
    auto panel = open(R"({"freeSpin": false, "returnDays": 3})");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->slots()->spinButton());
    EXPECT_TRUE(panel->dayItems()[2]->active());
    // Closes through the collecting path with nothing earned, so the balance must stay at 100.
    panel->collectAndClose();
    step(0.5);
    EXPECT_TRUE(tokens.empty());
    EXPECT_EQ(game::Context::userModel()->coins(), 100);
    EXPECT_TRUE(panel->isDisposed() || panel->isClosing());
}

TEST(PayTableItemLabel, LargePrizesInShortForm)
{
    // The short form starts at 10,000: 9999 keeps its digits with a separator, while 12500 is
    // divided by 1000 and keeps the fraction, giving 12.5k.
    EXPECT_EQ(game::PayTableItem::prizeLabel(9999), "9,999");
    EXPECT_EQ(game::PayTableItem::prizeLabel(10000), "10k");
    EXPECT_EQ(game::PayTableItem::prizeLabel(12500), "12.5k");
    EXPECT_EQ(game::PayTableItem::prizeLabel(250), "250");
}
