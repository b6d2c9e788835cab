/*
 * Builds a welcome dialog whose coin amount comes from the MERGE_GUEST_BONUS setting and whose
 * Facebook button starts a login. The amount is read once in createChildren and goes into the body
 * text in every case, while the bonus picture, coin and number are made only when
 * registeredGuest() is true. onFacebook needs a connection: offline it raises an alert and leaves
 * the panel open.
 */
#include "game/view/panels/WelcomePanel.h"

#include "game/events/OpenAlertEvent.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"

namespace game {

WelcomePanel::WelcomePanel(const ViewServices& services) : services_(services) {}

void WelcomePanel::createChildren()
{
    const platform::Value bonus = services_.configValue("MERGE_GUEST_BONUS");
    // A setting that is undefined or null counts as 0, so the text then shows 0.
    const int amount = bonus.isUndefined() || bonus.isNull() ? 0 : bonus.toInt32();
    support_ = DialogParts::image(services_, *this, "panels/alertBack", "WelcomePanel.support");
    txtTitle_ = DialogParts::text(*this, "WelcomePanel.txtTitle", services_.text("panel_welcome_title"));
    txtBody_ = DialogParts::text(*this, "WelcomePanel.txtBody",
                                 services_.text("panel_welcome_body", {platform::Value(amount)}));
    girl_ = DialogParts::image(services_, *this, "panels/girlHappy", "WelcomePanel.characterGirl");
    boy_ = DialogParts::image(services_, *this, "panels/boyHappy", "WelcomePanel.characterBoy");
    facebookButton_ = DialogParts::button(services_, *this, "panels/facebookButton", "WelcomePanel.facebookButton",
                                          "button_facebook", [this] { onFacebook(); });
    if (services_.registeredGuest()) {
        bonusSupport_ = DialogParts::image(services_, *this, "panels/bonusSupport", "WelcomePanel.bonusSupport");
        coinSymbol_ = DialogParts::image(services_, *this, "bars/coinBig", "WelcomePanel.coinSymbol");
        txtBonus_ = DialogParts::text(*this, "WelcomePanel.txtBonus", std::to_string(amount));
    }
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "WelcomePanel.closeButton", "", [this] { close(); });
    Panel::createChildren();
}

void WelcomePanel::onFacebook()
{
    if (!services_.online()) {
        OpenAlertEvent e = OpenAlertEvent::serverError({"alert_serverError_offline"});
        services_.dispatcher->dispatchEvent(e);
        return;
    }
    // Without a user model the login is skipped and the panel closes all the same.
    if (auto* user = services_.models.user)
        user->loginUser();
    close();
}

// The three bonus parts may be null here; resetting an empty pointer does nothing.
void WelcomePanel::dispose()
{
    support_.reset();
    girl_.reset();
    boy_.reset();
    bonusSupport_.reset();
    coinSymbol_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    txtBonus_.reset();
    facebookButton_.reset();
    closeButton_.reset();
    Panel::dispose();
}

} // namespace game
