#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"
#include "platform/value/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace core {
class LangManager;
class PopUpManager;
} // namespace core

namespace platform {
class EventDispatcher;
} // namespace platform

namespace game {

class UserModel;

// What the settings bar, the settings panel and the language panel reach of the app. Whatever is
// left empty here is taken from the locator when there is one (tests fill the fields with fakes
// and have no locator); with neither, the call does nothing.
struct SettingsServices {
    platform::EventDispatcher* dispatcher = nullptr;
    core::PopUpManager* popUpManager = nullptr;
    // The root view: every touch of the app reaches its listeners.
    platform::DisplayObject* root = nullptr;
    core::LangManager* langManager = nullptr;
    UserModel* userModel = nullptr;

    std::function<platform::spTexture(const std::string& name)> getTexture;
    std::function<std::optional<std::string>()> currentScreenName;
    std::function<bool()> soundsActive;
    std::function<bool()> musicActive;
    std::function<bool()> isFBConnected;
    std::function<void()> pauseGame;
    std::function<void()> logoutUser;
    // Dialog requests, as the dialog router takes them.
    std::function<void(const std::string& type, const platform::Value& initObj)> openPanel;
    std::function<void(const std::string& type, const platform::Value& initObj)> openAlert;
    // The web endpoint's language post.
    std::function<void(const std::string& code)> changeLocale;
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    // The word list: the dictionary's own load and language unless replaced.
    std::function<void(const std::string& code, std::function<void()> onReady)> loadDictionary;
    std::function<std::string()> dictionaryLanguage;

    static SettingsServices& shared();

    platform::EventDispatcher* events() const;
    core::PopUpManager* popUps() const;
    platform::DisplayObject* rootView() const;
    core::LangManager* lang() const;
    UserModel* user() const;

    platform::spTexture texture(const std::string& name) const;
    bool hasTexture(const std::string& name) const { return texture(name) != nullptr; }
    std::string text(const std::string& key) const;
    std::string currentLocale() const;
    std::string screenName() const;
    void send(platform::Event& e) const;
    void sendPlain(const std::string& type) const;
    void requestPanel(const std::string& type, const platform::Value& initObj = {}) const;
    void requestAlert(const std::string& type, const platform::Value& initObj = {}) const;
    bool sounds() const;
    bool music() const;
    bool fbConnected() const;
    void pause() const;
    void logout() const;
    void postLocale(const std::string& code) const;
    void loading(bool show) const;
    void reloadDictionary(const std::string& code, std::function<void()> onReady) const;
    std::string loadedDictionary() const;
};

// The stage of the settings views: the design view name for the present orientation
// ("_Portrait" appended when the stage is higher than wide and such an entry exists).
std::string layoutView(const std::string& view);

} // namespace game
