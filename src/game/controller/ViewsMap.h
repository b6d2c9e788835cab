#pragma once

#include "game/view/ViewServices.h"

namespace game {

class EventsMap;

// The composition root of the views: the one place that knows every dialog and fills in what
// each view is handed from the locator. The router's dialog classes are registered here, and the
// screens are made by the root view (GameApp::createScreens) with the services made here.
class ViewsMap {
public:
    // Every dialog class the routes name, each made with what it uses.
    static void registerDialogs(EventsMap& router);
    // The locator's managers, stage, switches and environment questions, as every view reaches
    // them; asked anew for each view made.
    static ViewServices view();
};

} // namespace game
