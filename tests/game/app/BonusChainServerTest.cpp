// The daily bonus and the promotion data through the app's own start-up against the dev server.
#include "game/model/PromotionsModel.h"
#include "game/SocialAppFixture.h"

#include "game/controller/MobileLoadController.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/UserModel.h"
#include "game/view/screens/NoLivesPromotionScreen.h"
#include "game/view/screens/PromotionScreen.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "game/events/OpenPanelEvent.h"
#include "game/view/GameApp.h"
#include "game/view/components/NotificationBubble.h"
#include "game/view/components/Slots.h"
#include "game/view/panels/DailyBonusPanel.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/StartScreen.h"
#include "platform/net/HttpClient.h"
#include "support/ScopedEnv.h"

#include <optional>

using game::DailyBonusModel;
using platform::Value;

namespace {

// The in-memory storage of one run handed to the next, as the file is on a device.
class KeptStorage : public core::StorageManager {
public:
    explicit KeptStorage(platform::Value tree) { tree_ = std::move(tree); }
};

game::NotificationBubble* badgeOf(const core::Button& b)
{
    for (const auto& c : b.container()->children())
        if (auto* badge = dynamic_cast<game::NotificationBubble*>(c.get()))
            return badge;
    return nullptr;
}

} // namespace

class BonusChainServerTest : public LoadChainAppTest {
protected:
    testsupport::DevServerProcess server{{"--game-data", std::string(WORDGAME_BINARY_DIR) + "/assets/mobileData.bin"}};

    // The chain up to the loaded player; the promotion downloads have landed too.
    void startApp()
    {
        ASSERT_NO_FATAL_FAILURE(useServer(server));
        game::Context::loadController()->initLoadingChain();
        ASSERT_TRUE(run([] {
            return game::Context::dailyBonusModel()->loaded() && game::Context::get<game::PromotionsModel>()->hasCrossPromotion() &&
                   game::Context::get<game::PromotionsModel>()->hasNoLivesPromotion();
        }));
    }

    // A guest who won levels 1 and 2 (from 3 on the welcome panel comes first) and used the day's
    // free spin comes back the next day on the same device and goes from the start screen to the
    // map; returns the map.
    std::shared_ptr<game::MapScreen> nextDayOnTheMap()
    {
        startApp();
        game::UserModel& user = *game::Context::userModel();
        for (int level = 1; level <= 2; ++level) {
            user.setCurrentLevel(level);
            user.saveUserScore(100, 1, 0);
        }
        EXPECT_FALSE(spin().faulted);
        EXPECT_TRUE(run([this] { return storage->getUserData().get("callsQueue").length() == 0; }, 300));

        EXPECT_TRUE(server.request("POST", "/admin/dailyBonus", {{"dayOffset", "1"}}).ok());
        const platform::Value tree = storage->data().clone();
        LoadChainAppTest::TearDown();
        machineSetup = [tree](game::Context::Machine& m) {
            m.makeStorage = [tree] { return std::make_unique<KeptStorage>(tree.clone()); };
        };
        start(768, 1024);
        storage = dynamic_cast<core::StorageManager*>(game::Context::storageManager());
        if (!storage)
            return nullptr;
        startApp();
        EXPECT_FALSE(game::Context::userModel()->isNew());
        EXPECT_TRUE(game::Context::dailyBonusModel()->freeSpin());
        app->addEventListener(game::OpenPanelEvent::DAILY_BONUS_PANEL, [this](platform::Event&) { ++bonusRequests; }, this);
        auto startScreen = [] { return game::Context::root()->startScreen(); };
        EXPECT_TRUE(run([&] { return startScreen() && startScreen()->playButton() && startScreen()->playButton()->visible(); }));
        if (!startScreen() || !startScreen()->playButton())
            return nullptr;
        startScreen()->playButton()->action({});
        auto mapScreen = [] { return game::Context::root()->mapScreen(); };
        EXPECT_TRUE(run([&] { return mapScreen() && mapScreen()->built() && mapScreen()->map()->visible(); }));
        EXPECT_EQ(game::Context::screensManager()->currentScreenName().value_or(""), game::GameApp::MAP_SCREEN);
        return mapScreen();
    }
    int bonusRequests = 0;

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
    EXPECT_EQ(bonus.returnBonus(), bonus.RETURN_DAYS.at(0));
    EXPECT_FALSE(bonus.PAY_TABLE.empty());
    EXPECT_EQ(DailyBonusModel::SPIN_COST_CURRENCY(), "coins");
    // The banners of the list are addresses on the server.
    const auto games = game::Context::get<game::PromotionsModel>()->orderedGames();
    ASSERT_FALSE(games.empty());
    EXPECT_EQ(games[0].picMed.rfind(server.base(), 0), 0u);
    const auto& given = game::Context::get<game::PromotionsModel>()->noLivesPromotion();
    ASSERT_TRUE(given);
    EXPECT_FALSE(given->text.empty());

    // The no-lives title comes in each of the game's languages, and the screen shows the player's.
    const game::NoLivesPromotion record = *given;
    const std::string english = record.title("en");
    for (const std::string l : {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"}) {
        const std::string title = record.title(l);
        EXPECT_FALSE(title.empty()) << l;
        if (l != "en") {
            EXPECT_NE(title, english) << l << " reads the English title";
        }
    }
    game::Context::userModel()->setLocale("de");
    Value data = Value::object();
    data.set("screenName", game::GameApp::NO_LIVES_PROMO_SCREEN);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    game::Context::dispatcher()->dispatchEvent(e);
    auto promo = game::Context::root()->noLivesPromoScreen();
    ASSERT_TRUE(run([&] { return promo && promo->built(); }));
    ASSERT_TRUE(promo->title());
    EXPECT_EQ(promo->title()->text(), record.title("de"));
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
    EXPECT_EQ(state["userData"]["coins"], 500 + 150 + game::Context::dailyBonusModel()->RETURN_DAYS.at(0));
}

// The game ships the daily bonus off: the map offers it only where the settings switch it on.
TEST_F(BonusChainServerTest, TheMapOffersTheDailyBonusOnlyWhenTheSettingsSwitchItOn)
{
    struct Case {
        const char* setting; // WORDGAME_DAILY_BONUS; null: not set
        bool offered;
    };
    for (const Case& c : {Case{nullptr, false}, Case{"false", false}, Case{"true", true}}) {
        SCOPED_TRACE(c.setting ? c.setting : "not set");
        std::optional<testsupport::ScopedEnv> setting;
        if (c.setting)
            setting.emplace("WORDGAME_DAILY_BONUS", c.setting);
        // A new device each time, started as the program starts, settings first.
        ASSERT_TRUE(server.request("POST", "/admin/dailyBonus", {{"dayOffset", "0"}}).ok());
        LoadChainAppTest::TearDown();
        machineSetup = nullptr;
        bonusRequests = 0;
        ASSERT_EQ(readSettings(""), "");
        start(768, 1024);
        const auto map = nextDayOnTheMap();
        ASSERT_TRUE(map);
        run([] { return false; }, 90);
        EXPECT_EQ(game::MapScreen::ENABLE_DAILY_BONUS(), c.offered);
        EXPECT_EQ(map->dailyBonusButton() != nullptr && map->dailyBonusButton()->visible(), c.offered);
        EXPECT_EQ(bonusRequests, c.offered ? 1 : 0) << "the slot machine opens by itself only when offered";
        EXPECT_EQ(game::Context::popUpManager()->getPanel<game::DailyBonusPanel>() != nullptr, c.offered);
    }
}

TEST_F(BonusChainServerTest, ANewDaysFirstMapVisitOpensTheSlotMachineByItselfOnce)
{
    testsupport::ScopedEnv on{"WORDGAME_DAILY_BONUS", "true"};
    const auto mapScreen = nextDayOnTheMap();
    ASSERT_TRUE(mapScreen);
    DailyBonusModel& bonus = *game::Context::dailyBonusModel();

    // The bonus button is there with today's spin on its badge; the slot machine comes by itself.
    const core::spButton button = mapScreen->dailyBonusButton();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->visible());
    ASSERT_TRUE(badgeOf(*button));
    EXPECT_EQ(badgeOf(*button)->label()->text(), "1");
    auto panel = [] { return game::Context::popUpManager()->getPanel<game::DailyBonusPanel>(); };
    ASSERT_TRUE(run([&] { return panel() != nullptr; }, 60));
    EXPECT_EQ(bonusRequests, 1);

    // The spin against the server: the badge goes once the free spin is used.
    run([] { return false; }, 30);
    panel()->slots()->spinButton()->action({});
    ASSERT_TRUE(run([&] { return !bonus.freeSpin(); }, 300));
    run([] { return false; }, 45);
    EXPECT_EQ(badgeOf(*button), nullptr);
    // Reels stopped and coins counted, the player closes it.
    run([] { return false; }, 240);
    ASSERT_TRUE(panel());
    panel()->closeButton()->action({});
    EXPECT_TRUE(run([&] { return panel() == nullptr; }, 120));

    // Nothing opens it by itself again in this run, not even a second visit to the map.
    run([] { return false; }, 90);
    platform::Value data = platform::Value::object();
    data.set("screenName", game::GameApp::STORY_SCREEN);
    core::ScreenEvent away(core::ScreenEvent::CHANGE_SCREEN, data);
    app->dispatchEvent(away);
    run([] { return false; }, 30);
    data.set("screenName", game::GameApp::MAP_SCREEN);
    core::ScreenEvent back(core::ScreenEvent::CHANGE_SCREEN, data);
    app->dispatchEvent(back);
    run([] { return false; }, 90);
    EXPECT_EQ(bonusRequests, 1);
    EXPECT_EQ(panel(), nullptr);
}
