#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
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

class DictionaryModel;
class UserModel;

class OpenAlertEvent;
class OpenPanelEvent;
class SettingsPanel;
struct ViewServices;

// What the settings bar, the settings panel and the language panel reach of the app. The
// composition root fills one (ViewsMap::settings); tests fill the fields with fakes. Whatever is
// left empty does nothing.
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
    // Dialog requests; sent on the dispatcher when empty.
    std::function<void(OpenPanelEvent& request)> openPanel;
    std::function<void(OpenAlertEvent& request)> openAlert;
    // The web endpoint's language post.
    std::function<void(const std::string& code)> changeLocale;
    std::function<void()> showLoading;
    std::function<void()> hideLoading;
    // The word list's load and language (a dictionary's, `useDictionary`); without a load the
    // loading indicator goes at once.
    std::function<void(const std::string& code, std::function<void()> onReady)> loadDictionary;
    std::function<std::string()> dictionaryLanguage;
    void useDictionary(DictionaryModel* dictionary);

    // What the app's views share of it: the dispatcher, pop-ups, texts, pictures, the player, the
    // screen shown, the social login, the loading indicator and the language post. The rest is
    // the maker's to fill.
    static SettingsServices from(const ViewServices& view);

    // The one settings panel of the bars made with these services (copies share it); empty until
    // the first press.
    std::shared_ptr<SettingsPanel> panel() const;
    void keepPanel(std::shared_ptr<SettingsPanel> panel) const { *panel_ = std::move(panel); }
    // Removes and frees the shared panel; the next press builds a new one.
    void clearPanel() const;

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
    void requestPanel(OpenPanelEvent request) const;
    void requestAlert(OpenAlertEvent request) const;
    bool sounds() const;
    bool music() const;
    bool fbConnected() const;
    void pause() const;
    void logout() const;
    void postLocale(const std::string& code) const;
    void loading(bool show) const;
    void reloadDictionary(const std::string& code, std::function<void()> onReady) const;
    std::string loadedDictionary() const;

private:
    std::shared_ptr<std::shared_ptr<SettingsPanel>> panel_ = std::make_shared<std::shared_ptr<SettingsPanel>>();
};

// The stage of the settings views: the design view name for the present orientation
// ("_Portrait" appended when the stage is higher than wide and such an entry exists).
std::string layoutView(const std::string& view);

} // namespace game
