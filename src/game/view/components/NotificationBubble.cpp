/*
 * Shows a count on a small badge and removes the badge once the count is no longer positive. The
 * number is read afresh from the callback or a model whenever it is needed, and a dispatcher event
 * tells updateCount when to look again. At 0 a tween shrinks the badge and its completion takes it
 * off its parent; dispose cancels the listeners, calls and tweens that hold a raw pointer to it.
 */
#include "game/view/components/NotificationBubble.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "game/model/DailyBonusModel.h"
#include "game/model/HelpersModel.h"
#include "game/view/components/DialogParts.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"

namespace game {

NotificationBubble::NotificationBubble(const ViewServices& services, int type, std::function<int()> counted)
    : services_(services), type_(type), counted_(std::move(counted))
{
    support_ = DialogParts::image(services_, *this, "bars/notificationBubble", "NotificationBubble.support");
    label_ = DialogParts::text(*this, "NotificationBubble.label", "");
    if (auto* d = services_.dispatcher) {
        // "freeSpinUsed" and "acceptGift": the events that lower the counts.
        d->addEventListener(type_ == DAILY_BONUS_TYPE ? "freeSpinUsed" : "acceptGift",
                            [this](platform::Event&) { updateCount(); }, this);
    }
    label_->setText(std::to_string(count()));
    // A badge made at 0 goes as soon as it stands on its own.
    if (count() <= 0)
        services_.jug().delayCall(this, 0, [this] { updateCount(); });
}

NotificationBubble::~NotificationBubble()
{
    if (!isDisposed())
        dispose();
}

int NotificationBubble::count() const
{
    // The callback wins over the type, which then just selects the event to listen to.
    if (counted_)
        return counted_();
    if (type_ == DAILY_BONUS_TYPE) {
        const DailyBonusModel* bonus = services_.models.dailyBonus;
        return bonus && bonus->freeSpin() ? 1 : 0;
    }
    if (type_ == FRIEND_GIFT_TYPE) {
        const HelpersModel* helpers = services_.models.helpers;
        return helpers ? helpers->notAcceptedMessagesNum() : 0;
    }
    return 0;
}

void NotificationBubble::updateCount()
{
    const int n = count();
    label_->setText(std::to_string(n));
    // The flag keeps further events during the shrinking from starting a second tween. Once set it
    // stays set, so a count that rises again changes the text but does not stop the badge from
    // leaving.
    if (n > 0 || leaving_)
        return;
    leaving_ = true;
    // With the pivot in the middle the badge shrinks towards its centre, not its corner.
    core::AlignUtil::pivotCenter(this, true);
    // shared_from_this needs an owning shared_ptr, which does not exist during construction; this
    // is why the constructor delays its call.
    auto self = std::static_pointer_cast<NotificationBubble>(shared_from_this());
    auto t = services_.jug().tween(self, SHRINK_TIME, platform::ease::backIn);
    t->to(platform::property<&platform::DisplayObject::scaleX, &platform::DisplayObject::setScaleX>(*this), 0)
        .to(platform::property<&platform::DisplayObject::scaleY, &platform::DisplayObject::setScaleY>(*this), 0)
        .onComplete([this] { removeFromParent(true); });
}

void NotificationBubble::dispose()
{
    if (isDisposed())
        return;
    // Callbacks go before the label is reset, since updateCount uses the label without a null
    // check.
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
    services_.jug().removeDelayedCalls(this);
    services_.jug().removeTweens(this);
    support_.reset();
    label_.reset();
    Sprite::dispose();
}

} // namespace game
