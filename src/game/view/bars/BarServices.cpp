/*
 * Adapts the view's services into a small set of pointers and functions for the bars. from() wraps
 * each manager in a function that tolerates its absence, and the methods below add a second
 * fallback for functions that were never set. Callers can therefore use the methods without
 * testing anything first.
 */
#include "game/view/bars/BarServices.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/ui/Screen.h"
#include "core/managers/LangManager.h"
#include "game/view/ViewServices.h"
#include "platform/display/Stage.h"
#include "game/model/HelpersModel.h"
#include "game/model/UserModel.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"

namespace game {

BarServices BarServices::from(const ViewServices& view)
{
    BarServices s;
    s.dispatcher = view.dispatcher;
    s.gameModel = view.models.game;
    s.levelsModel = view.models.levels;
    s.juggler = view.juggler;
    // The lambdas copy the pointers they need, not a reference to the view, so they outlive the
    // ViewServices passed in. The objects pointed to must still live as long as the lookups are
    // used.
    s.currentLevel = [user = view.models.user] { return user ? user->currentLevel() : 0; };
    s.getTexture = [assets = view.assets](const std::string& name) -> platform::spTexture {
        return assets ? assets->getTexture(name) : nullptr;
    };
    s.playSound = [sounds = view.sounds](const std::string& id) {
        if (sounds)
            sounds->playSound(id);
    };
    s.getLang = [lang = view.lang](const std::string& key, const std::vector<platform::Value>& args) {
        return lang ? lang->getLang(key, args) : key;
    };
    // Asked anew on each call, so a screen change is followed. The raw pointer gives no ownership
    // and should not be kept.
    s.currentScreen = [screens = view.screens]() -> platform::DisplayObjectContainer* {
        return screens ? screens->currentScreen().get() : nullptr;
    };
    // A square stage counts as landscape: 800 by 800 gives true. A missing stage gives false here,
    // while an unset function makes landscape() true.
    s.isLandscape = [stage = view.stage] { return stage && stage->stageWidth() >= stage->stageHeight(); };
    s.helperParams = [helpers = view.models.helpers](const std::string& id) {
        // An unknown id yields default-constructed params, not an error.
        const auto h = helpers ? helpers->getHelper(id) : nullptr;
        return h ? h->settings : HelperParams{};
    };
    return s;
}

// Returns a reference, so there must be a juggler: the given one or that of the current UI
// settings.
platform::Juggler& BarServices::jug() const
{
    return juggler ? *juggler : core::UiSettings::current().tweens();
}

platform::spTexture BarServices::texture(const std::string& name) const
{
    return getTexture ? getTexture(name) : nullptr;
}

void BarServices::sound(const std::string& id) const
{
    if (playSound)
        playSound(id);
}

std::string BarServices::text(const std::string& key, const std::vector<platform::Value>& args) const
{
    return getLang ? getLang(key, args) : key;
}

int BarServices::level() const
{
    return currentLevel ? currentLevel() : 0;
}

} // namespace game
