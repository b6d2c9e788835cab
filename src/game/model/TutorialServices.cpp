// The tutorial engine's collaborators, taken from the locator.
#include "core/managers/ScreensManager.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/model/GameModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"

namespace game {

// Assigns the engine's hooks one by one; makeOverlay and log are not assigned here. The
// dispatcher, juggler and pop-up manager are fetched once, at this call, so it has to run after
// the context has them.
TutorialServices TutorialServices::fromContext()
{
    TutorialServices s;
    s.dispatcher = Context::dispatcher();
    s.juggler = &Context::juggler();
    s.popUps = Context::popUpManager();
    // The lambdas ask the context again at each call, so they follow a replaced model and do
    // nothing while there is none.
    s.pauseGame = [](bool lockBoard) {
        if (GameModel* m = Context::gameModel())
            m->pauseGame(lockBoard);
    };
    s.resumeGame = [] {
        if (GameModel* m = Context::gameModel())
            m->resumeGame();
    };
    s.makeZeroCost = [](const std::string& booster) {
        if (HelpersModel* h = Context::helpersModel())
            h->makeZeroCost(booster);
    };
    s.restoreNormalCost = [](const std::string& booster) {
        if (HelpersModel* h = Context::helpersModel())
            h->restoreNormalCost(booster);
    };
    s.isLandscape = [] { return Context::isLandscape(); };
    s.boardPos = [] {
        const GameModel* m = Context::gameModel();
        return m ? m->boardPos() : platform::Point{};
    };
    // Without a game model the scale is 1, not 0, because bubble sizes are multiplied by it.
    s.boardScale = [] {
        const GameModel* m = Context::gameModel();
        return m ? m->boardScale() : 1.0;
    };
    // With no screens manager or no current screen this is false, and processPanel then places
    // panels from the screen's corner.
    s.boardShown = [] {
        const core::ScreensManager* screens = Context::screensManager();
        return screens && screens->currentScreenName().value_or("") == "gameScreen";
    };
    s.sendFunnelStats = [](const std::string& step) {
        if (CallsMap* calls = Context::callsMap())
            calls->sendFunnelStats(step);
    };
    return s;
}

} // namespace game
