#include "game/view/panels/SettingsServices.h"

#include "core/events/GenericEvent.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/service/ScriptCaller.h"
#include "core/utils/AlignUtil.h"
#include "game/model/DictionaryModel.h"
#include "game/model/UserModel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

SettingsServices& SettingsServices::shared()
{
    static SettingsServices services;
    return services;
}

platform::spTexture SettingsServices::texture(const std::string& name) const
{
    return getTexture ? getTexture(name) : nullptr;
}

std::string SettingsServices::text(const std::string& key) const
{
    return langManager ? langManager->getLang(key) : key;
}

std::string SettingsServices::currentLocale() const
{
    if (langManager && langManager->locale())
        return *langManager->locale();
    return {};
}

std::string SettingsServices::screenName() const
{
    if (!currentScreenName)
        return {};
    return currentScreenName().value_or("");
}

void SettingsServices::send(platform::Event& e) const
{
    if (dispatcher)
        dispatcher->dispatchEvent(e);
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
    core::GenericEvent e(type, data);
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
    core::GenericEvent e(type, data);
    send(e);
}

void SettingsServices::postLocale(const std::string& code) const
{
    if (changeLocale) {
        changeLocale(code);
        return;
    }
    if (apiPath.empty())
        return;
    // Fire and forget: the language has changed on the device whatever the endpoint answers.
    platform::Value form = platform::Value::object();
    std::string uid = "unidentified";
    if (userModel && userModel->user() && userModel->user()->userId)
        uid = *userModel->user()->userId;
    form.set("uid", uid);
    form.set("lang_code", code);
    form.set("isGuest", (isGuest ? isGuest() : uid == "unidentified") ? 1 : 0);
    core::ScriptCaller::call(apiPath + "/changeLocale", {}, {}, form, "text", "POST");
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
