/*
 * Builds the settings buttons and keeps them in step with the app through SettingsServices. The
 * constructor subscribes to screen, login and language events, which lead to updateButtons or
 * updateFlag, and to the panel's own transition events, which switch touch on and off. The button
 * actions send events or call service hooks instead of changing the app's state here. Listeners
 * are registered under this panel as owner, so dispose can remove them together.
 */
#include "game/view/panels/SettingsPanel.h"

#include "game/model/GameSettings.h"

#include "core/events/PanelEvent.h"
#include "core/events/ScreenEvent.h"
#include "core/events/SoundEvent.h"
#include "core/managers/LayoutManager.h"
#include "game/events/OpenAlertEvent.h"
#include "game/events/OpenPanelEvent.h"
#include "game/events/UserEvent.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/SettingsServices.h"
#include "platform/event/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace game {

// Read from the current settings on each call, but createChildren asks just once: a later change
// of the switch neither adds nor removes a button on a panel already built.
bool SettingsPanel::ENABLE_HELP() { return GameSettings::current().settingsHelp; }
bool SettingsPanel::ENABLE_LOCALES() { return GameSettings::current().settingsLocales; }

namespace {

constexpr const char* GAME_SCREEN = "gameScreen";
constexpr const char* MAP_SCREEN = "mapScreen";
constexpr const char* START_SCREEN = "startScreen";
constexpr const char* DEFAULT_LOCALE = "en";

// Adapts a member function to the button's action type and drops the arguments. The panel is held
// by raw pointer, so the action must not run after the panel is gone.
core::Button::Action run(SettingsPanel* panel, void (SettingsPanel::*fn)())
{
    return [panel, fn](const std::vector<platform::Value>&) { (panel->*fn)(); };
}

} // namespace

SettingsPanel::SettingsPanel(std::shared_ptr<const SettingsServices> settings) : settings_(std::move(settings))
{
    const SettingsServices& s = *settings_;
    if (auto* d = s.events()) {
        for (const char* type : {core::ScreenEvent::CHANGE_SCREEN, UserEvent::USER_LOGIN, UserEvent::USER_LOGOUT})
            d->addEventListener(type, [this](platform::Event&) { updateButtons(); }, this);
        d->addEventListener(UserEvent::LOCALE_CHANGE, [this](platform::Event&) { updateFlag(); }, this);
    }
    // Touch is allowed from the end of the opening transition to the start of the closing one, so
    // no button can be pressed while the panel moves.
    addEventListener(core::PanelEvent::ON_OPEN_TRANSITION_COMPLETE,
                     [this](platform::Event&) { setButtonsTouchable(true); }, this);
    addEventListener(core::PanelEvent::ON_CLOSE_TRANSITION_START,
                     [this](platform::Event&) { setButtonsTouchable(false); }, this);
}

// The call is qualified because virtual dispatch no longer reaches a derived override in a
// destructor; the check avoids a second dispose.
SettingsPanel::~SettingsPanel()
{
    beginDestruction();
    if (!isDisposed())
        SettingsPanel::dispose();
}

void SettingsPanel::createChildren()
{
    const SettingsServices& s = *settings_;
    support_ = std::make_shared<platform::Image>(s.texture("panels/settingsPanel"));
    addChild(support_);
    core::LayoutManager::position(support_.get(), platform::Value("SettingsPanel.support"));

    soundButton_ = addButton(core::Button::createToggleButton(s.texture("panels/soundOffButton"),
                                                              s.texture("panels/soundOnButton"),
                                                              run(this, &SettingsPanel::onSound)),
                             "SettingsPanel.soundButton");
    musicButton_ = addButton(core::Button::createToggleButton(s.texture("panels/musicOffButton"),
                                                              s.texture("panels/musicOnButton"),
                                                              run(this, &SettingsPanel::onMusic)),
                             "SettingsPanel.musicButton");
    if (ENABLE_HELP())
        helpButton_ = addButton(core::Button::createButton(s.texture("bars/helpButton"), run(this, &SettingsPanel::onHelp)),
                                "SettingsPanel.helpButton");
    if (ENABLE_LOCALES()) {
        localeButton_ = addButton(
            core::Button::createButton(s.texture("panels/localeButton"), run(this, &SettingsPanel::onLocale)),
            "SettingsPanel.localeButton");
        // The flag starts without a texture, and updateFlag picks one once both the button and the
        // flag exist. It takes no touches, so a tap on it counts for the button beneath.
        flag_ = std::make_shared<platform::Image>(nullptr);
        flag_->setTouchable(false);
        localeButton_->container()->addChild(flag_);
        updateFlag();
    }
    exitButton_ = addButton(core::Button::createButton(s.texture("exitButton"), run(this, &SettingsPanel::onExit)),
                            "SettingsPanel.exitButton");
    backButton_ = addButton(core::Button::createButton(s.texture("panels/backButton"), run(this, &SettingsPanel::onBack)),
                            "SettingsPanel.backButton");
    logOutButton_ = addButton(
        core::Button::createButton(s.texture("panels/logOutButton"), run(this, &SettingsPanel::onLogOut)),
        "SettingsPanel.logOutButton");

    // The buttons start locked until the opening transition reports its end.
    setButtonsTouchable(false);
    updateButtons();
    Panel::createChildren();
}

core::spButton SettingsPanel::addButton(core::spButton button, const char* layoutKey)
{
    addChild(button);
    core::LayoutManager::position(button.get(), platform::Value(layoutKey));
    return button;
}

void SettingsPanel::dispose()
{
    if (isDisposed())
        return;
    if (auto* d = settings_->events())
        d->removeListenersOf(this);
    removeListenersOf(this);
    support_.reset();
    soundButton_.reset(), musicButton_.reset(), helpButton_.reset(), localeButton_.reset();
    exitButton_.reset(), backButton_.reset(), logOutButton_.reset();
    flag_.reset();
    Panel::dispose();
}

// Exactly one of exit, back and log-out is shown: all three are hidden first, then the screen's
// name picks one. On "mapScreen" that is back; an unknown or empty name falls to log-out, which is
// enabled only with a social login.
void SettingsPanel::updateButtons()
{
    // An event can arrive between construction and createChildren, when there are no buttons yet.
    if (isDisposed() || !soundButton_)
        return;
    const SettingsServices& s = *settings_;
    std::string screen = s.screenName();
    exitButton_->setVisible(false);
    backButton_->setVisible(false);
    logOutButton_->setVisible(false);
    if (screen == GAME_SCREEN) {
        exitButton_->setVisible(true);
    } else if (screen == MAP_SCREEN) {
        backButton_->setVisible(true);
    } else {
        logOutButton_->setVisible(true);
        logOutButton_->setEnabled(s.fbConnected());
    }
    // The language can't be changed during a level; the button stays visible but disabled.
    if (localeButton_)
        localeButton_->setEnabled(screen != GAME_SCREEN);
    soundButton_->setSelected(s.sounds());
    musicButton_->setSelected(s.music());
}

void SettingsPanel::setButtonsTouchable(bool touchable)
{
    touchable_ = touchable;
    // Pointers to the members are listed to avoid copying shared pointers. The help and locale
    // entries are null when their switches are off, hence the check.
    for (auto* b : {&soundButton_, &musicButton_, &helpButton_, &localeButton_, &exitButton_, &backButton_,
                    &logOutButton_})
        if (*b)
            (*b)->setTouchable(touchable);
}

void SettingsPanel::updateFlag()
{
    if (!flag_ || !localeButton_)
        return;
    const SettingsServices& s = *settings_;
    std::string name = "flags/" + s.currentLocale();
    // A language without a flag picture, or no language at all, falls back to the default one's
    // flag; if that is missing too, the flag is hidden.
    if (!s.hasTexture(name))
        name = std::string("flags/") + DEFAULT_LOCALE;
    auto texture = s.texture(name);
    flag_->setTexture(texture);
    flag_->setVisible(texture != nullptr);
    if (!texture)
        return;
    // The image takes the new texture's size first; otherwise the scale below would be worked out
    // from the previous flag's size.
    flag_->readjustSize();
    // Fitted into the square of the layout's side, proportions kept, centred and raised by 1.
    float side = static_cast<float>(core::LayoutManager::ask("SettingsPanel.localeButton.flagSize").toNumber());
    float w = flag_->width(), h = flag_->height();
    if (side > 0 && w > 0 && h > 0) {
        // The longer side decides: with side 40, a 60 by 30 flag gets k = 2/3 and becomes 40 by
        // 20.
        float k = side / std::max(w, h);
        flag_->setWidth(w * k);
        flag_->setHeight(h * k);
    }
    auto skin = localeButton_->upSkin();
    float bw = skin ? static_cast<float>(skin->width()) : 0, bh = skin ? static_cast<float>(skin->height()) : 0;
    // On an 80 by 80 skin that 40 by 20 flag lands at x 20 and y 30 - 1 = 29. Rounding keeps it on
    // whole pixels.
    flag_->setPosition(std::round((bw - flag_->width()) / 2), std::round((bh - flag_->height()) / 2) - 1);
}

void SettingsPanel::select()
{
    settings_->sendPlain(SettingsBar::SELECT);
}

void SettingsPanel::onSound()
{
    core::SoundEvent e(core::SoundEvent::TOGGLE_SOUNDS);
    settings_->send(e);
    select();
}

void SettingsPanel::onMusic()
{
    core::SoundEvent e(core::SoundEvent::TOGGLE_MUSIC);
    settings_->send(e);
    select();
}

void SettingsPanel::onHelp()
{
    select();
}

void SettingsPanel::onLocale()
{
    settings_->requestPanel(OpenPanelEvent(OpenPanelEvent::LOCALES_PANEL));
    select();
}

// The game is paused before the alert is requested, so the level doesn't run on behind the
// question.
void SettingsPanel::onExit()
{
    const SettingsServices& s = *settings_;
    s.pause();
    s.requestAlert(OpenAlertEvent(OpenAlertEvent::EXIT_GAME_ALERT));
    select();
}

// Unlike in the other actions, select goes first, so its listeners hear it before the change of
// screen is requested.
void SettingsPanel::onBack()
{
    select();
    platform::Value data = platform::Value::object();
    data.set("screenName", START_SCREEN);
    core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
    settings_->send(e);
}

void SettingsPanel::onLogOut()
{
    const SettingsServices& s = *settings_;
    s.logout();
    select();
}

} // namespace game
