/*
 * Runs a dialog that sells one booster and then lets the level go on, or ends the level when the
 * player declines. Buying takes the booster first, flies a coin to the buy button, and only when
 * it lands calls the subclass hook and closes with the resume callback. Declining closes and then
 * ends the level with the description's end type. The flags paying_ and ended_ make these paths
 * exclude each other, and a level that ends by itself closes the dialog without calling either
 * action.
 */
#include "game/view/alerts/ContinueAlert.h"

#include "core/managers/LayoutManager.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/StringUtil.h"
#include "game/events/GameEvent.h"
#include "game/model/GameModel.h"
#include "game/model/HelpersModel.h"
#include "game/model/TutorialsModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

#include <cmath>

namespace game {

using core::LayoutManager;

// The lambdas copy the raw model pointers, not the ViewModels, so the result may outlive the
// struct but not the models. A missing model gives price 0, default params, a failed purchase or
// no action.
ContinueServices ContinueServices::from(const ViewModels& models)
{
    HelpersModel* helpers = models.helpers;
    GameModel* game = models.game;
    TutorialsModel* tutorials = models.tutorials;
    ContinueServices s;
    s.price = [helpers](const std::string& id) {
        auto helper = helpers ? helpers->getHelper(id) : nullptr;
        return helper ? helper->cost : 0;
    };
    s.params = [helpers](const std::string& id) {
        auto helper = helpers ? helpers->getHelper(id) : nullptr;
        return helper ? helper->settings : HelperParams{};
    };
    s.useHelper = [helpers](const std::string& id) {
        return helpers && helpers->useHelper(id);
    };
    s.resumeGame = [game] {
        if (game)
            game->resumeGame();
    };
    s.endGame = [game](const std::string& endType) {
        if (game)
            game->endGame(endType);
    };
    s.breakTutorial = [tutorials] {
        if (tutorials)
            tutorials->breakTutorial();
    };
    return s;
}

ContinueAlert::ContinueAlert(Description description, const ViewServices& services, ContinueServices actions)
    : services_(services), actions_(std::move(actions)), description_(std::move(description))
{
}

ContinueAlert::~ContinueAlert()
{
    // A disposed alert let go of its listeners already; its dispatcher may be gone by now.
    if (auto* d = services_.dispatcher; d && !isDisposed())
        d->removeListenersOf(this);
}

void ContinueAlert::createChildren()
{
    const std::string& c = description_.className;
    support = DialogParts::image(services_, *this, "panels/alertBack", c + ".support");
    for (const auto& p : description_.pictures) {
        auto picture = DialogParts::image(services_, *this, p.texture, c + p.key);
        picture->setTouchable(false);
        pictures_.push_back(picture);
    }
    title = services_.text(description_.titleKey);
    titleStyle = LayoutManager::askStyle(c + ".titleStyle");
    // Stays empty unless the description names an amount. Message and buy label share these
    // arguments, so both show the same number.
    std::vector<platform::Value> args;
    if (description_.amount) {
        // The amount is a pointer to a member of HelperParams, so each description picks its own
        // field of the booster's params and this code needs no case per dialog.
        const int amount = actions_.params ? actions_.params(description_.boosterId).*description_.amount : 0;
        args.emplace_back(amount);
    }
    message = services_.text(description_.messageKey, args);
    messageStyle = LayoutManager::askStyle(c + ".messageStyle");
    Alert::createChildren();

    closeButton = DialogParts::button(services_, *this, "panels/closeButton", c + ".closeButton", "", [this] { end(); });
    buyButton_ = DialogParts::button(services_, *this, "panels/buyAndContinueButton", c + ".buyButton", description_.buyLabel,
                                     [this] { buy(); });
    // Tests args and not the number: an amount of 0 is still one argument and the label is set
    // again with it. Without an amount the label given at creation stays.
    if (!args.empty())
        buyButton_->setLabel(services_.text(description_.buyLabel, args));
    const int cost = actions_.price ? actions_.price(description_.boosterId) : 0;
    txtCost_ = DialogParts::text(*this, c + ".txtCost",
                                 description_.digitSeparators ? core::StringUtil::addDigitSeparators(cost)
                                                              : std::to_string(cost));
    priceCoin_ = DialogParts::sizedImage(services_, *this, "bars/coinBig", c + ".coinSymbol");
    priceCoin_->setTouchable(false);
    placePriceCoin();
    iconSupport_ = DialogParts::image(services_, *this, "panels/iconSupport", c + ".iconSupport");
    icon_ = DialogParts::image(services_, *this, description_.iconTexture, c + ".icon");
    listenForLevelEnd();
}

// The coin stands before the price, the two centred together where the price's box is, so the
// player reads the price as coins whatever its length.
void ContinueAlert::placePriceCoin()
{
    // Example: a box at x 100, 200 wide, with a coin of 40 and text of 52 makes a total of 40 + 8
    // + 52 = 100. The coin goes to 150 and the text starts at 198 and ends at 250, leaving 50 free
    // on both sides.
    if (!txtCost_ || !priceCoin_)
        return;
    const platform::Rectangle text = txtCost_->textBounds();
    // The box is the text field's own place, read before the last line moves that field, so this
    // expects the field still where the layout put it.
    const float boxX = txtCost_->x(), boxW = txtCost_->width();
    const float coinW = priceCoin_->width(), total = coinW + PRICE_COIN_GAP + text.width;
    const float left = std::round(boxX + (boxW - total) / 2);
    priceCoin_->setX(left);
    priceCoin_->setY(std::round(txtCost_->y() + text.y + (text.height - priceCoin_->height()) / 2));
    // The text bounds are relative to the field, so text.x is taken off to put the visible text,
    // not the field's edge, after the gap.
    txtCost_->setX(std::round(left + coinW + PRICE_COIN_GAP - text.x));
}

void ContinueAlert::listenForLevelEnd()
{
    platform::EventDispatcher* d = services_.dispatcher;
    if (!d)
        return;
    // In time mode a settle after the time-out can still win the level; only one ending counts.
    auto leave = [this](platform::Event&) {
        // While the coin flies, onCoinLanded does the closing and must still resume the level, so
        // the event is ignored. Setting ended_ also turns away a later buy or end.
        if (!paying_ && !ended_) {
            ended_ = true;
            close();
        }
    };
    d->addEventListener(GameEvent::GAME_COMPLETE, leave, this);
    d->addEventListener(GameEvent::END_GAME, leave, this);
}

void ContinueAlert::buy()
{
    if (paying_ || ended_ || isClosing())
        return;
    // A failed purchase leaves the flags and buttons untouched, so the player can try again or
    // close the dialog.
    if (!actions_.useHelper || !actions_.useHelper(description_.boosterId))
        return;
    // Set only once the booster is taken; from here on end() and the level-end listener do
    // nothing.
    paying_ = true;
    coin_ = DialogParts::image(services_, *this, "bars/coinBig", description_.className + ".coin");
    coin_->setTouchable(false);
    core::AlignUtil::pivotCenter(coin_.get());
    buyButton_->setTouchable(false);
    if (closeButton)
        closeButton->setTouchable(false);
    if (auto* sounds = services_.sounds)
        sounds->playSound("freeCoins");
    const platform::Point target(buyButton_->x() + buyButton_->width() / 2, buyButton_->y() + buyButton_->height() / 2);
    auto tween = core::AlignUtil::flyPath(coin_, target, coin_->scaleX(), {}, COIN_FLIGHT);
    // The flight can finish after the alert is gone. The weak pointer covers a freed alert, and
    // the isDisposed test one that is still held but already torn down.
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    // Without a tween nothing would report the landing, so the paid purchase is completed at once.
    if (tween)
        tween->onComplete([weak] {
            if (auto self = std::static_pointer_cast<ContinueAlert>(weak.lock()); self && !self->isDisposed())
                self->onCoinLanded();
        });
    else
        onCoinLanded();
}

void ContinueAlert::onCoinLanded()
{
    if (coin_) {
        coin_->removeFromParent(true);
        coin_.reset();
    }
    // The hook comes before close, so a subclass can put the model in order before the level
    // resumes.
    onPaid();
    // Copied out so that the close callback holds its own function and does not reach back into
    // the alert.
    auto resume = actions_.resumeGame;
    close([resume] {
        if (resume)
            resume();
    });
}

void ContinueAlert::end()
{
    if (paying_ || ended_ || isClosing())
        return;
    // Set before endGame, so an END_GAME event sent during that call does not close the dialog a
    // second time.
    ended_ = true;
    close();
    if (actions_.endGame)
        actions_.endGame(description_.endType);
}

void ContinueAlert::dispose()
{
    if (isDisposed())
        return;
    // The listeners capture a bare this, so they must go before the alert does.
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    // Stops a coin still in flight, while coin_ still names the tween's target; it is reset
    // further down.
    if (coin_)
        services_.jug().removeTweens(coin_.get());
    buyButton_.reset();
    txtCost_.reset();
    priceCoin_.reset();
    iconSupport_.reset();
    icon_.reset();
    coin_.reset();
    pictures_.clear();
    Alert::dispose();
}

} // namespace game
