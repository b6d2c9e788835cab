// The alerts built with nothing but the services the test hands them: texts, pictures, the
// events they send and the app's exit all come from there, at a phone's, a tall phone's and two
// landscape shapes.
#include "game/HandedViewsFixture.h"

#include "core/events/ScreenEvent.h"
#include "game/events/GameEvent.h"
#include "game/events/ServerError.h"
#include "game/view/GameApp.h"
#include "game/view/alerts/ExitGameAlert.h"
#include "game/view/alerts/NoLivesAlert.h"
#include "game/view/alerts/OfflineAlert.h"
#include "game/view/alerts/OutOfMovesAlert.h"
#include "game/view/alerts/ServerErrorAlert.h"
#include "game/view/alerts/TimeBonusAlert.h"

#include <functional>

namespace {

struct HandedAlertsTest : HandedViewsFixture {
    HandedAlertsTest()
    {
        EXPECT_FALSE(game::Context::hasInstance());
        pictures({"panels/alertBack"}, 580, 430);
        pictures({"panels/okButton", "panels/shareBonusButton", "panels/endGameButton", "panels/buyAndContinueButton"},
                 240, 96);
        pictures({"panels/closeButton"}, 80, 80);
        record({core::ScreenEvent::CHANGE_SCREEN});
    }
};

struct AlertCase {
    const char* name;
    std::function<std::shared_ptr<core::Panel>(const game::ViewServices&)> make;
    platform::Value init;
    std::vector<std::string> texts;
};

std::vector<AlertCase> alertCases()
{
    return {
        {"offline", [](const auto& s) { return std::make_shared<game::OfflineAlert>(s); }, {},
         {"T:alert_offline_title", "T:button_ok"}},
        {"server error", [](const auto& s) { return std::make_shared<game::ServerErrorAlert>(s); },
         game::ServerError{"alert_serverError_service", false, {}}.toInit(),
         {"T:alert_serverError_title", "T:alert_serverError_service", "T:button_ok"}},
        {"exit", [](const auto& s) { return std::make_shared<game::ExitGameAlert>(s); }, {},
         {"T:alert_exit_title", "T:alert_exit_body", "T:button_return", "T:button_exit"}},
        {"no lives", [](const auto& s) { return std::make_shared<game::NoLivesAlert>(s); }, {},
         {"T:alert_noLives_title", "T:alert_noLives_body"}},
        {"out of moves", [](const auto& s) { return std::make_shared<game::OutOfMovesAlert>(s); }, {},
         {"T:alert_outOfMoves_title"}},
    };
}

TEST_F(HandedAlertsTest, TextsComeFromTheHandedLanguageAndTheAlertFitsEveryStage)
{
    for (const StageShape& shape : handedShapes())
        for (const AlertCase& c : alertCases()) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(shape.width) + "x" +
                         std::to_string(shape.height));
            stageOf(shape.width, shape.height);
            auto alert = open(c.make(services), c.init);
            for (const std::string& text : c.texts)
                EXPECT_TRUE(shows(*alert, text)) << text;
            // The back and every button are on the stage, for a finger.
            EXPECT_TRUE(onStage(*alert->getChildAt(0)));
            for (const core::Button* button : buttonsOf(*alert))
                EXPECT_TRUE(onStage(*button));
            EXPECT_FALSE(game::Context::hasInstance());
        }
}

TEST_F(HandedAlertsTest, TheirActionsReachWhatTheTestHandedIn)
{
    stageOf(768, 1365);
    // A fatal error's OK runs the request's function, then ends the app.
    std::vector<std::string> order;
    services.exitApp = [&] { order.push_back("exit"); };
    auto fatal = std::make_shared<game::ServerErrorAlert>(services);
    fatal->initCallback = [&] { order.push_back("callback"); };
    open(fatal, game::ServerError{"alert_serverError_service", true, {}}.toInit());
    tapOn(*fatal->okButton());
    EXPECT_EQ(order, (std::vector<std::string>{"callback", "exit"}));

    // The coins of the bonus come from the handed CONFIG.
    config.set("FREE_COINS_VALUE", 250);
    auto bonus = open(std::make_shared<game::TimeBonusAlert>(services));
    EXPECT_TRUE(shows(*bonus, "T:alert_awardCoin_body 250"));

    // Closing the no-lives alert asks for the promotion screen on the handed dispatcher.
    settings.value().noLivesAlertPromotion = [] { return true; };
    auto noLives = open(std::make_shared<game::NoLivesAlert>(services));
    tapOn(*noLives->closeButtonView());
    EXPECT_EQ(sent, std::vector<std::string>{core::ScreenEvent::CHANGE_SCREEN});

    // The level's end, sent on the handed dispatcher, closes the exit question.
    auto exit = open(std::make_shared<game::ExitGameAlert>(services));
    ASSERT_FALSE(exit->isClosing());
    game::GameEvent end(game::GameEvent::END_GAME);
    dispatcher.dispatchEvent(end);
    EXPECT_TRUE(exit->isClosing() || exit->isDisposed());
}

} // namespace
