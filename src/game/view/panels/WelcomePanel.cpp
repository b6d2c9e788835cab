#include "game/view/panels/WelcomePanel.h"

#include "game/controller/Context.h"
#include "game/events/OpenAlertEvent.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"

namespace game {

void WelcomePanel::createChildren()
{
    const platform::Value bonus = Context::config().get("MERGE_GUEST_BONUS");
    const int amount = bonus.isUndefined() || bonus.isNull() ? 0 : bonus.toInt32();
    support_ = DialogParts::image(*this, "panels/alertBack", "WelcomePanel.support");
    txtTitle_ = DialogParts::text(*this, "WelcomePanel.txtTitle", Context::getLang("panel_welcome_title"));
    txtBody_ = DialogParts::text(*this, "WelcomePanel.txtBody",
                                 Context::getLang("panel_welcome_body", {platform::Value(amount)}));
    girl_ = DialogParts::image(*this, "panels/girlHappy", "WelcomePanel.characterGirl");
    boy_ = DialogParts::image(*this, "panels/boyHappy", "WelcomePanel.characterBoy");
    facebookButton_ = DialogParts::button(*this, "panels/facebookButton", "WelcomePanel.facebookButton",
                                          "button_facebook", [this] { onFacebook(); });
    if (Context::isRegisteredGuest()) {
        bonusSupport_ = DialogParts::image(*this, "panels/bonusSupport", "WelcomePanel.bonusSupport");
        coinSymbol_ = DialogParts::image(*this, "bars/coinBig", "WelcomePanel.coinSymbol");
        txtBonus_ = DialogParts::text(*this, "WelcomePanel.txtBonus", std::to_string(amount));
    }
    closeButton_ = DialogParts::button(*this, "panels/closeButton", "WelcomePanel.closeButton", "", [this] { close(); });
    Panel::createChildren();
}

void WelcomePanel::onFacebook()
{
    if (!Context::isOnline()) {
        OpenAlertEvent e = OpenAlertEvent::serverError({"alert_serverError_offline"});
        Context::dispatcher()->dispatchEvent(e);
        return;
    }
    if (auto* user = Context::userModel())
        user->loginUser();
    close();
}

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
