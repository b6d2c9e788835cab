/*
 * Shows the free-coin amount from the configuration and asks the user model for the bonus when the
 * player leaves. Both buttons lead to onCollect, which sends one request at most and closes
 * without waiting for the answer.
 */
#include "game/view/alerts/TimeBonusAlert.h"

#include "core/managers/LayoutManager.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"

namespace game {

void TimeBonusAlert::createChildren()
{
    support = DialogParts::image(services_, *this, "panels/alertBack", "TimeBonusAlert.support");
    title = services_.text("alert_awardCoin_title");
    titleStyle = core::LayoutManager::askStyle("TimeBonusAlert.titleStyle");
    const platform::Value coins = services_.configValue("FREE_COINS_VALUE");
    // A missing or non-numeric setting is shown as 0, so the text's parameter is filled in either
    // case.
    message = services_.text("alert_awardCoin_body", {coins.isNumber() ? coins : platform::Value(0)});
    messageStyle = core::LayoutManager::askStyle("TimeBonusAlert.messageStyle");
    picture_ = DialogParts::image(services_, *this, "panels/boyAndGirl", "TimeBonusAlert.picture");
    coins_ = DialogParts::image(services_, *this, "icons/coins4", "TimeBonusAlert.coins");
    collectButton_ = DialogParts::button(services_, *this, "panels/okButton", "TimeBonusAlert.collectButton", "button_collect",
                                         [this] { onCollect(); });
    closeButton_ = DialogParts::button(services_, *this, "panels/closeButton", "TimeBonusAlert.closeButton", "", [this] { onCollect(); });
    Alert::createChildren();
}

void TimeBonusAlert::onCollect()
{
    // Disabling the collect button does not stop the close button, so this flag is what keeps a
    // second press from asking for the bonus twice.
    if (collected_)
        return;
    collected_ = true;
    // onCollect is public and may be called before the children are built, when there is no button
    // yet.
    if (collectButton_)
        collectButton_->setEnabled(false);
    // The coins come with the award's answer; the alert does not wait for it.
    if (UserModel* user = services_.models.user)
        user->awardActiveTimeBonus([](const platform::Value&) {});
    // Reached without a user model too, so the alert can still be dismissed. The request's
    // callback captures nothing and does not depend on this alert.
    close();
}

void TimeBonusAlert::dispose()
{
    picture_.reset();
    coins_.reset();
    collectButton_.reset();
    closeButton_.reset();
    Alert::dispose();
}

} // namespace game
