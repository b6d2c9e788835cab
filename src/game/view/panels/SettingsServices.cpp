#include "game/view/panels/SettingsServices.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/ScreensManager.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/CallsMap.h"
#include "game/controller/Context.h"
#include "game/controller/EventsMap.h"
#include "game/controller/SoundsMap.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/UserModel.h"
#include "game/view/GameApp.h"
#include "game/view/panels/LocalesPanel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

SettingsServices& SettingsServices::shared()
{
    // Never destroyed: a shared panel still held at exit may reach it while statics go away.
    static auto* services = new SettingsServices;
    return *services;
}

platform::EventDispatcher* SettingsServices::events() const
{
    return dispatcher ? dispatcher : Context::dispatcher();
}

core::PopUpManager* SettingsServices::popUps() const
{
    return popUpManager ? popUpManager : Context::popUpManager();
}

platform::DisplayObject* SettingsServices::rootView() const
{
    if (root)
        return root;
    return Context::root();
}

core::LangManager* SettingsServices::lang() const
{
    return langManager ? langManager : Context::langManager();
}

UserModel* SettingsServices::user() const
{
    return userModel ? userModel : Context::userModel();
}

platform::spTexture SettingsServices::texture(const std::string& name) const
{
    if (getTexture)
        return getTexture(name);
    auto* assets = Context::assetsManager();
    return assets ? assets->getTexture(name) : nullptr;
}

std::string SettingsServices::text(const std::string& key) const
{
    auto* l = lang();
    return l ? l->getLang(key) : key;
}

std::string SettingsServices::currentLocale() const
{
    auto* l = lang();
    if (l && l->locale())
        return *l->locale();
    return {};
}

std::string SettingsServices::screenName() const
{
    if (currentScreenName)
        return currentScreenName().value_or("");
    auto* screens = Context::screensManager();
    return screens ? screens->currentScreenName().value_or("") : "";
}

bool SettingsServices::sounds() const
{
    if (soundsActive)
        return soundsActive();
    auto* map = Context::soundsMap();
    return !map || map->soundsActive();
}

bool SettingsServices::music() const
{
    if (musicActive)
        return musicActive();
    auto* map = Context::soundsMap();
    return !map || map->musicActive();
}

bool SettingsServices::fbConnected() const
{
    if (isFBConnected)
        return isFBConnected();
    return Context::hasInstance() && Context::isFBConnected();
}

void SettingsServices::pause() const
{
    if (pauseGame)
        pauseGame();
    else if (auto* game = Context::gameModel())
        game->pauseGame();
}

void SettingsServices::logout() const
{
    if (logoutUser)
        logoutUser();
    else if (UserModel* u = user())
        u->logoutUser();
}

void SettingsServices::send(platform::Event& e) const
{
    if (auto* d = events())
        d->dispatchEvent(e);
}

void SettingsServices::sendPlain(const std::string& type) const
{
    platform::Event e(type);
    send(e);
}

void SettingsServices::requestPanel(const std::string& type, const platform::Value& initObj) const
{
    if (openPanel) {
        openPanel(type, initObj);
        return;
    }
    platform::Value data = platform::Value::object();
    data.set("initObj", initObj);
    OpenPanelEvent e(type, data);
    send(e);
}

void SettingsServices::requestAlert(const std::string& type, const platform::Value& initObj) const
{
    if (openAlert) {
        openAlert(type, initObj);
        return;
    }
    platform::Value data = platform::Value::object();
    data.set("initObj", initObj);
    OpenAlertEvent e(type, data);
    send(e);
}

void SettingsServices::postLocale(const std::string& code) const
{
    if (changeLocale)
        changeLocale(code);
    else if (auto* calls = Context::callsMap())
        calls->changeLocale(code);
}

void SettingsServices::loading(bool show) const
{
    auto& hook = show ? showLoading : hideLoading;
    if (hook) {
        hook();
        return;
    }
    if (auto* app = Context::root())
        show ? app->showLoading() : app->hideLoading();
}

void SettingsServices::reloadDictionary(const std::string& code, std::function<void()> onReady) const
{
    if (loadDictionary)
        loadDictionary(code, std::move(onReady));
    else
        DictionaryModel::loadData(code, std::move(onReady));
}

std::string SettingsServices::loadedDictionary() const
{
    return dictionaryLanguage ? dictionaryLanguage() : DictionaryModel::currentLanguage();
}

std::string layoutView(const std::string& view)
{
    if (core::AlignUtil::STAGE_WIDTH < core::AlignUtil::STAGE_HEIGHT) {
        std::string portrait = view + "_Portrait";
        if (!core::LayoutManager::ask(portrait).isUndefined())
            return portrait;
    }
    return view;
}

} // namespace game
