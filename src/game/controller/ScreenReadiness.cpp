/*
 * Answers whether the app has reached a given state by reading the live objects through the
 * locator at the moment of asking. condition takes a script's text and passes the name in it to
 * one of the public checks, or itself looks for an absent panel or a playing animation. Nothing
 * here waits, so a caller has to ask again until the answer is true. False means not yet, while no
 * answer means that the text is not understood or names a dialog or tutorial step that is not
 * known.
 */
#include "game/controller/ScreenReadiness.h"

#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/service/ServerQueue.h"
#include "game/controller/Context.h"
#include "game/controller/EventsMap.h"
#include "game/controller/ViewsMap.h"
#include "game/model/GameModel.h"
#include "game/model/TutorialsModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/panels/TutorialPanel.h"
#include "game/view/game/Board.h"
#include "game/view/game/Game.h"
#include "game/view/map/Map.h"
#include "game/view/map/MapLevel.h"
#include "game/view/screens/GameScreen.h"
#include "game/view/screens/MapScreen.h"
#include "game/view/screens/StartScreen.h"

#include <algorithm>

namespace game {

bool ScreenReadiness::screenReady(const std::string& name)
{
    if (!Context::hasInstance() || !Context::root() || !Context::screensManager() ||
        Context::screensManager()->currentScreenName().value_or("") != name)
        return false;
    // The play button alone is not enough: the user's data must be in as well.
    if (name == GameApp::START_SCREEN) {
        auto s = Context::root()->startScreen();
        return s && s->playButton() && Context::userModel() && Context::userModel()->user();
    }
    // Sections still in the load queue keep the map from being ready, even when it is built and
    // its current level is there.
    if (name == GameApp::MAP_SCREEN) {
        auto m = Context::root()->mapScreen();
        return m && m->built() && m->map() && m->map()->currentLevel() && m->map()->loadQueue().empty();
    }
    if (name == GameApp::GAME_SCREEN) {
        auto s = Context::root()->gameScreen();
        // Stays null when the screen, its game or the board is missing, which the next line reads
        // as not ready.
        Board* b = s && s->game() ? s->game()->board().get() : nullptr;
        return b && Context::gameModel() && Context::gameModel()->started() && !b->locked() && !b->moving();
    }
    // A screen with no rule of its own is ready as soon as it is the current one.
    return true;
}

namespace {

// The router's dialog class of that name, or none (also without an app).
const EventsMap::DialogClass* dialogClass(const std::string& className)
{
    EventsMap* router = Context::eventsMap();
    if (!router)
        return nullptr;
    auto it = router->dialogClasses().find(className);
    // Points into the router's own table, so it is for use at once and not for keeping.
    return it == router->dialogClasses().end() ? nullptr : &it->second;
}

// A panel without an opening transition counts as done once it is ready and drawn, since there is
// nothing to wait for.
bool doneOpening(const core::Panel& p)
{
    return p.ready && !p.drawnFromNextFrame() && !p.isClosing() && !p.isDisposed() && (!p.openTransition || p.openTransition->isComplete());
}
} // namespace

bool ScreenReadiness::panelOpen(const std::string& className)
{
    const EventsMap::DialogClass* known = dialogClass(className);
    if (!known || !Context::popUpManager())
        return false;
    // Looks at every panel, so a match that lies under another dialog counts too.
    for (const auto& p : Context::popUpManager()->panels())
        if (known->isInstance(p.get()) && doneOpening(*p))
            return true;
    return false;
}

// A missing queue answers false, not empty, so a script does not pass before the app is there.
bool ScreenReadiness::queueEmpty()
{
    const core::ServerQueue* queue = Context::hasInstance() ? Context::serverQueue() : nullptr;
    return queue && !queue->hasCallsInQueue() && !queue->isBatchInFlight();
}

bool ScreenReadiness::tutorialShown(const std::string& id)
{
    const TutorialsModel* tutorials = Context::hasInstance() ? Context::tutorialsModel() : nullptr;
    return tutorials && tutorials->isTutorialDisplayed(id) && tutorials->tutorialPanel() &&
           doneOpening(*tutorials->tutorialPanel());
}

std::optional<bool> ScreenReadiness::condition(const std::string& text)
{
    // Gives what follows the prefix, so "panel Shop" yields "Shop". A bare prefix with nothing
    // after it gives none and falls through to the end.
    auto after = [&](const std::string& prefix) -> std::optional<std::string> {
        if (text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0)
            return text.substr(prefix.size());
        return std::nullopt;
    };
    if (auto name = after("screen "))
        return screenReady(*name);
    // Not the opposite of panelOpen: a dialog still opening or already closing counts as present,
    // so for that time both conditions are false.
    if (auto name = after("no panel ")) {
        const EventsMap::DialogClass* known = dialogClass(*name);
        if (!known)
            return std::nullopt;
        const auto& isInstance = known->isInstance;
        if (!Context::popUpManager())
            return true;
        for (const auto& p : Context::popUpManager()->panels())
            if (isInstance(p.get()))
                return false;
        return true;
    }
    if (auto name = after("panel ")) {
        // An unknown name gives no answer instead of false, which a script would wait on without
        // end.
        if (!dialogClass(*name))
            return std::nullopt;
        return panelOpen(*name);
    }
    if (auto id = after("tutorial ")) {
        // The steps are known once the game data is in: a step no one has stops the script.
        const TutorialsModel* tutorials = Context::hasInstance() ? Context::tutorialsModel() : nullptr;
        if (tutorials && !tutorials->tutorials().empty() &&
            std::none_of(tutorials->tutorials().begin(), tutorials->tutorials().end(),
                         [&](const auto& step) { return step->id.value_or("") == *id; }))
            return std::nullopt;
        return tutorialShown(*id);
    }
    if (auto name = after("animation ")) {
        const auto* views = Context::get<ViewsMap::Shared>();
        return views && views->animationFiles && views->animationFiles->isShown(*name);
    }
    if (text == "queue empty")
        return queueEmpty();
    return std::nullopt;
}

} // namespace game
