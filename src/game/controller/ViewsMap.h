#pragma once

#include "game/controller/Context.h"
#include "game/view/ViewServices.h"
#include "game/view/effects/ExternalAnimation.h"

#include <memory>

namespace game {

class EventsMap;
struct LoadViews;
struct TutorialServices;

// The composition root of the views: the one place that knows every dialog and fills in what
// each view is handed from the locator. The router's dialog classes are registered here, and the
// screens are made by the root view (GameApp::createScreens) with the services made here.
class ViewsMap {
public:
    // The start-up wiring with the views: the locator's registry filled (InjectorMap), then what
    // the controllers and models ask of the views, every dialog class, and the views' shared
    // lookups pointed at what was made. `start` hands it to the root view's locator.
    static void wire(Context& context, Context::Registry& registry);
    // The root view's locator, wired as above; none while another root's locator runs, as there
    // is one in a process.
    static std::unique_ptr<Context> start(GameApp& root, const Context::Machine& machine);
    // Every dialog class the routes name, each made with what it uses.
    static void registerDialogs(EventsMap& router);
    // The locator's managers, stage, switches and environment questions, as every view reaches
    // them; asked anew for each view made.
    static ViewServices view();

    // What the views of one app share beyond the managers, made by `wire` and owned by the
    // app's locator: the board's pictures and sounds, and the animation files over the display.
    // It goes before the managers: views that outlive it (copies share both) reach stand-ins and
    // none of its animations still runs.
    struct Shared {
        spGameAssets gameAssets;
        std::shared_ptr<ExternalAnimations> animationFiles;
        ~Shared();
    };

private:
    static LoadViews loadViews();
    static TutorialServices tutorialServices();
};

} // namespace game
