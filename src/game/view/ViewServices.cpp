/*
 * Answers a view's common requests from whichever services were filled in, and copes with the
 * empty ones without an error. The juggler and the switches fall back to the app's current ones.
 * The rest give a null texture, an empty list, the key itself, an undefined value, false or no
 * action.
 */
#include "game/view/ViewServices.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/SoundsManager.h"
#include "core/ui/UiSettings.h"
#include "game/model/GameSettings.h"
#include "platform/display/Stage.h"
#include "platform/event/EventDispatcher.h"

namespace game {

platform::Juggler& ViewServices::jug() const { return juggler ? *juggler : core::UiSettings::current().tweens(); }

const GameSettings& ViewServices::switches() const { return settings ? *settings : GameSettings::current(); }

platform::spTexture ViewServices::texture(const std::string& name) const
{
    return assets ? assets->getTexture(name) : nullptr;
}

std::function<std::vector<platform::spTexture>(const std::string&)> ViewServices::texturesByPrefix() const
{
    // Captures the assets pointer by value rather than this, so the lookup may outlive the
    // ViewServices it came from, but not the assets manager.
    return [a = assets](const std::string& prefix) {
        return a ? a->getTextures(prefix) : std::vector<platform::spTexture>{};
    };
}

std::string ViewServices::text(const std::string& key, const std::vector<platform::Value>& args) const
{
    return lang ? lang->getLang(key, args) : key;
}

void ViewServices::sound(const std::string& id) const
{
    if (sounds)
        sounds->playSound(id);
}

// A square stage, say 800 by 800, counts as landscape.
bool ViewServices::landscape() const { return stage && stage->stageWidth() >= stage->stageHeight(); }

platform::Value ViewServices::configValue(const std::string& key) const
{
    return config ? config->get(key) : platform::Value();
}

void ViewServices::send(platform::Event& e) const
{
    if (dispatcher)
        dispatcher->dispatchEvent(e);
}

void ViewServices::loading(bool show) const
{
    const auto& f = show ? showLoading : hideLoading;
    if (f)
        f();
}

} // namespace game
