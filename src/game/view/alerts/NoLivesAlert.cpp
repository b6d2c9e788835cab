/*
 * Fills the shared shortage layout with the no-lives texts and pictures, and replaces the close
 * action. Closing first starts the alert's own exit, then asks the installed promotion function
 * whether to request a screen change through the dispatcher.
 */
#include "game/view/alerts/NoLivesAlert.h"

#include "game/model/GameSettings.h"

#include "core/events/ScreenEvent.h"
#include "game/view/screens/ScreenNames.h"
#include "platform/event/EventDispatcher.h"

namespace game {

const std::function<bool()>& NoLivesAlert::shouldShowPromotion() { return GameSettings::current().noLivesAlertPromotion; }

void NoLivesAlert::createChildren()
{
    build({"NoLivesAlert", "alert_noLives_title", "alert_noLives_body", "panels/girlSad2", "icons/lives4Big"});
}

void NoLivesAlert::onClose()
{
    close();
    // At once, while the alert still slides out.
    const std::function<bool()>& promote = shouldShowPromotion();
    // Calling an empty std::function throws, so emptiness is tested before the answer is asked
    // for.
    if (!promote || !promote())
        return;
    if (auto* d = services_.dispatcher) {
        platform::Value data = platform::Value::object();
        data.set("screenName", ScreenNames::NO_LIVES_PROMO);
        core::ScreenEvent e(core::ScreenEvent::CHANGE_SCREEN, data);
        d->dispatchEvent(e);
    }
}

} // namespace game
