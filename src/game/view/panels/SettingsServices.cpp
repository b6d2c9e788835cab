/*
 * Fills the settings views' services from the app's shared ones and wraps each optional hook so
 * that callers needn't test for it. A missing hook leads to a fallback, such as the dispatcher for
 * dialog requests or the user model for log-out, or to a neutral result. The settings panel sits
 * in a holder that copies of the struct share, so a panel kept through one copy is found and
 * cleared through the others.
 */
#include "game/view/panels/SettingsServices.h"

#include "core/managers/AssetsManager.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/managers/ScreensManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/model/DictionaryModel.h"
#include "game/model/GameModel.h"
#include "game/model/UserModel.h"
#include "game/view/ViewServices.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/SettingsPanel.h"
#include "platform/event/EventDispatcher.h"

namespace game {

// The root, the sound and music states, the log-out hook and the dialog hooks stay unset here.
// Until the maker fills them, both switches read as on, log-out goes to the user model and dialog
// requests go out on the dispatcher.
SettingsServices SettingsServices::from(const ViewServices& view)
{
    SettingsServices s;
    s.dispatcher = view.dispatcher;
    s.popUpManager = view.popUps;
    s.langManager = view.lang;
    s.userModel = view.models.user;
    // The lambdas capture raw pointers, which may be null but must otherwise outlive these
    // services and their copies.
    s.getTexture = [assets = view.assets](const std::string& name) -> platform::spTexture {
        return assets ? assets->getTexture(name) : nullptr;
    };
    s.currentScreenName = [screens = view.screens]() -> std::optional<std::string> {
        return screens ? screens->currentScreenName() : std::nullopt;
    };
    s.isFBConnected = view.isFBConnected;
    s.pauseGame = [game = view.models.game] {
        if (game)
            game->pauseGame();
    };
    s.changeLocale = view.posts.changeLocale;
    s.showLoading = view.showLoading;
    s.hideLoading = view.hideLoading;
    s.useDictionary(view.models.dictionary);
    return s;
}

// Load and language are set or cleared together, so a null dictionary leaves no hook pointing at
// an earlier one.
void SettingsServices::useDictionary(DictionaryModel* dictionary)
{
    if (!dictionary) {
        loadDictionary = nullptr;
        dictionaryLanguage = nullptr;
        return;
    }
    loadDictionary = [dictionary](const std::string& code, std::function<void()> onReady) {
        dictionary->loadData(code, std::move(onReady));
    };
    dictionaryLanguage = [dictionary] { return dictionary->currentLanguage(); };
}

// A panel disposed elsewhere is dropped here, so the caller gets null and knows to build a new
// one.
std::shared_ptr<SettingsPanel> SettingsServices::panel() const
{
    if (*panel_ && (*panel_)->isDisposed())
        panel_->reset();
    return *panel_;
}

void SettingsServices::clearPanel() const
{
    // The holder is emptied before the removal, so code that asks for the panel meanwhile finds
    // none. The local pointer keeps it alive to the end.
    auto p = std::move(*panel_);
    panel_->reset();
    if (!p || p->isDisposed())
        return;
    if (popUpManager)
        popUpManager->removePanel(p.get());
    // Checked again because the removal may already have disposed the panel.
    if (!p->isDisposed())
        p->dispose();
}

platform::EventDispatcher* SettingsServices::events() const { return dispatcher; }

core::PopUpManager* SettingsServices::popUps() const { return popUpManager; }

platform::DisplayObject* SettingsServices::rootView() const { return root; }

core::LangManager* SettingsServices::lang() const { return langManager; }

UserModel* SettingsServices::user() const { return userModel; }

platform::spTexture SettingsServices::texture(const std::string& name) const
{
    return getTexture ? getTexture(name) : nullptr;
}

// Without a language manager the key itself is shown.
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

// A missing hook and a screen not yet known both give an empty name.
std::string SettingsServices::screenName() const
{
    return currentScreenName ? currentScreenName().value_or("") : "";
}

// Without a sound store the switches read as on.
bool SettingsServices::sounds() const { return !soundsActive || soundsActive(); }

bool SettingsServices::music() const { return !musicActive || musicActive(); }

// Unlike the sound switches, a missing hook reads as not connected.
bool SettingsServices::fbConnected() const { return isFBConnected && isFBConnected(); }

void SettingsServices::pause() const
{
    if (pauseGame)
        pauseGame();
}

// An installed hook replaces the user model's log-out; the two never both run.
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

// The request is taken by value, so the hook or the listeners get a copy they may change.
void SettingsServices::requestPanel(OpenPanelEvent request) const
{
    if (openPanel)
        openPanel(request);
    else
        send(request);
}

void SettingsServices::requestAlert(OpenAlertEvent request) const
{
    if (openAlert)
        openAlert(request);
    else
        send(request);
}

void SettingsServices::postLocale(const std::string& code) const
{
    if (changeLocale)
        changeLocale(code);
}

void SettingsServices::loading(bool show) const
{
    if (auto& hook = show ? showLoading : hideLoading)
        hook();
}

// Without a loader onReady runs at once, before this returns, so a caller waiting for it to hide
// the loading indicator isn't left hanging.
void SettingsServices::reloadDictionary(const std::string& code, std::function<void()> onReady) const
{
    if (loadDictionary)
        loadDictionary(code, std::move(onReady));
    else if (onReady)
        onReady();
}

std::string SettingsServices::loadedDictionary() const
{
    return dictionaryLanguage ? dictionaryLanguage() : std::string();
}

// On a 600 by 800 stage "X" becomes "X_Portrait" if the layout has that entry, otherwise it stays
// "X". A square stage counts as landscape.
std::string layoutView(const std::string& view)
{
    if (core::AlignUtil::STAGE_WIDTH() < core::AlignUtil::STAGE_HEIGHT()) {
        std::string portrait = view + "_Portrait";
        if (!core::LayoutManager::ask(portrait).isUndefined())
            return portrait;
    }
    return view;
}

} // namespace game
