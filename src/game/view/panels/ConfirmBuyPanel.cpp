/*
 * Offers one booster and lets a coin's flight stand between the press and the purchase.
 * createChildren looks the booster up and starts listening for the end of the level; onPurchase
 * checks the funds, locks the buttons and launches the coin. When it lands, the panel closes and
 * runs the request's callback. If the level ends first, the flight is killed and the callback
 * never runs, so landing and level end are the two rival ways out.
 */
#include "game/view/panels/ConfirmBuyPanel.h"

#include "core/managers/LayoutManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/DialogRequests.h"
#include "game/events/GameEvent.h"
#include "game/model/HelpersModel.h"
#include "game/model/UserModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

namespace game {

ConfirmBuyPanel::ConfirmBuyPanel(const ViewServices& services) : services_(services) {}

void ConfirmBuyPanel::createChildren()
{
    helperId_ = ConfirmBuyRequest::fromInit(initObj).helperId;
    const HelpersModel* helpers = services_.models.helpers;
    // Stays null for want of a model or a match; the price then reads 0 and onPurchase does
    // nothing.
    helper_ = helpers ? helpers->getHelper(helperId_) : nullptr;
    const std::string name = services_.text("helper_" + helperId_);

    support_ = DialogParts::image(services_, *this, "panels/alertBack", "ConfirmBuyPanel.support");
    txtTitle_ = DialogParts::text(*this, "ConfirmBuyPanel.txtTitle",
                                  services_.text("panel_confirmBuy_title_buy", {platform::Value(name)}));
    txtBody_ = DialogParts::text(*this, "ConfirmBuyPanel.txtBody", services_.text("helper_" + helperId_ + "_descr"));
    frame_ = DialogParts::image(services_, *this, "panels/boosterItem", "ConfirmBuyPanel.boosterSupport");
    // The icon is optional: without a texture the frame stays empty, and without a layout
    // rectangle the icon keeps its own size and place.
    if (auto texture = services_.texture("helpers/" + helperId_ + "2x")) {
        icon_ = std::make_shared<platform::Image>(texture);
        addChild(icon_);
        if (auto rect = core::LayoutManager::askRectangle("ConfirmBuyPanel.boosterIcon")) {
            core::AlignUtil::fit(*rect, icon_, false);
            core::AlignUtil::centerMiddle(*rect, icon_);
        }
    }
    txtCost_ = DialogParts::text(*this, "ConfirmBuyPanel.txtCost",
                                 core::StringUtil::addDigitSeparators(platform::Value(helper_ ? helper_->cost : 0)));
    cashSymbol_ = DialogParts::image(services_, *this, "bars/coinBig", "ConfirmBuyPanel.cashSymbol");
    core::LayoutManager::apply(cashSymbol_.get(), platform::Value("ConfirmBuyPanel.cashSymbol"));
    purchase_ = DialogParts::button(services_, *this, "panels/okButton", "ConfirmBuyPanel.purchaseButton", "button_purchase",
                                    [this] { onPurchase(); });
    close_ = DialogParts::button(services_, *this, "panels/closeButton", "ConfirmBuyPanel.closeButton", "", [this] { close(); });
    // Disabled while the coin flies, without looking it.
    purchase_->setDisabledEffect(nullptr);
    close_->setDisabledEffect(nullptr);

    if (auto* d = services_.dispatcher) {
        d->on<GameEvent>(GameEvent::END_GAME, this, [this](GameEvent&) { onEndGame(); });
        listening_ = true;
    }
    Panel::createChildren();
}

void ConfirmBuyPanel::onPurchase()
{
    // paying_ stops a second press from launching another coin, and a closing panel takes no new
    // purchase.
    if (!helper_ || paying_ || isClosing())
        return;
    const UserModel* user = services_.models.user;
    // A booster that names no currency is priced in coins.
    const bool cash = helper_->currency.value_or(UserModel::COINS_CURRENCY) == UserModel::CASH_CURRENCY;
    const int held = !user ? 0 : cash ? user->cash() : user->coins();
    // No money is taken here, the price is only compared. With 90 held and a cost of 100 the press
    // has no effect; a cost of 0 passes even without a user, as 0 is not less than 0.
    if (held < helper_->cost)
        return;
    paying_ = true;
    coin_ = DialogParts::image(services_, *this, "bars/coinBig", "ConfirmBuyPanel.coin");
    core::LayoutManager::apply(coin_.get(), platform::Value("ConfirmBuyPanel.coin"));
    coin_->setTouchable(false);
    purchase_->setEnabled(false);
    close_->setEnabled(false);
    if (auto* sounds = services_.sounds)
        sounds->playSound("freeCoins");
    // The coin's top-left corner that centres it on the button: a button at x 200, 100 wide, and a
    // coin 40 wide give 230.
    const platform::Point target{purchase_->x() + (purchase_->width() - coin_->width()) / 2,
                                 purchase_->y() + (purchase_->height() - coin_->height()) / 2};
    // A weak reference, so the flight neither keeps the panel alive nor calls into one that is
    // gone. It requires the panel to be owned by a shared_ptr.
    std::weak_ptr<ConfirmBuyPanel> weak = std::static_pointer_cast<ConfirmBuyPanel>(shared_from_this());
    flight_ = core::AlignUtil::flyPath(coin_, target, coin_->scaleX(), [weak] {
        if (auto self = weak.lock())
            self->onCoinLanded();
    }, 1.0);
}

void ConfirmBuyPanel::onCoinLanded()
{
    flight_.reset();
    if (coin_)
        coin_->removeFromParent();
    coin_.reset();
    if (isDisposed() || isClosing())
        return;
    // Listening ends before the callback runs, so a level end that it brings about no longer
    // reaches this panel.
    stopListening();
    // Copied first, so the call after close() does not depend on what closing does to the panel's
    // members.
    auto callback = initCallback;
    close();
    if (callback)
        callback();
}

void ConfirmBuyPanel::onEndGame()
{
    stopListening();
    // A coin still flying buys nothing.
    if (flight_) {
        flight_->kill();
        flight_.reset();
    }
    paying_ = false;
    close();
}

void ConfirmBuyPanel::stopListening()
{
    if (!listening_)
        return;
    // Landing, level end and dispose all come through here; the flag lets only the first of them
    // touch the dispatcher.
    listening_ = false;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
}

void ConfirmBuyPanel::dispose()
{
    if (isDisposed())
        return;
    stopListening();
    // Killed before the coin and the buttons are released, as the flight is still moving the coin.
    if (flight_)
        flight_->kill();
    flight_.reset();
    support_.reset();
    frame_.reset();
    icon_.reset();
    cashSymbol_.reset();
    coin_.reset();
    txtTitle_.reset();
    txtBody_.reset();
    txtCost_.reset();
    purchase_.reset();
    close_.reset();
    Panel::dispose();
}

} // namespace game
