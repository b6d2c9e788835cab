#include "game/view/bars/BarServices.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/ScreensManager.h"
#include "core/managers/SoundsManager.h"
#include "core/ui/Screen.h"
#include "game/controller/Context.h"
#include "game/model/HelpersModel.h"
#include "game/model/UserModel.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"

namespace game {

BarServices& BarServices::shared()
{
    static BarServices services;
    return services;
}

BarServices BarServices::fromContext()
{
    BarServices s;
    s.dispatcher = Context::dispatcher();
    s.gameModel = Context::gameModel();
    s.levelsModel = Context::levelsModel();
    s.currentLevel = [] { return Context::userModel() ? Context::userModel()->currentLevel() : 0; };
    s.getTexture = [](const std::string& name) -> platform::spTexture {
        auto* assets = Context::assetsManager();
        return assets ? assets->getTexture(name) : nullptr;
    };
    s.playSound = [](const std::string& id) {
        if (auto* sounds = Context::soundsManager())
            sounds->playSound(id);
    };
    s.getLang = [](const std::string& key, const std::vector<platform::Value>& args) {
        return Context::getLang(key, args);
    };
    s.currentScreen = []() -> platform::DisplayObjectContainer* {
        auto* screens = Context::screensManager();
        return screens ? screens->currentScreen().get() : nullptr;
    };
    s.isLandscape = [] { return Context::isLandscape(); };
    s.helperParams = [](const std::string& id) -> platform::Value {
        const HelpersModel* helpers = Context::helpersModel();
        const auto h = helpers ? helpers->getHelper(id) : nullptr;
        return h ? h->params : platform::Value();
    };
    return s;
}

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
