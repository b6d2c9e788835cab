/*
 * Builds one gift row from a message and keeps its button in step with the helpers model.
 * updateButton derives a state from the message and the model, and that state fixes the skin, the
 * label and whether the button is enabled; onPress then acts on the stored state. Dispatcher
 * events rerun updateButton, so the row needs no timer of its own.
 */
#include "game/view/components/MessageItem.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/HelperEvent.h"
#include "game/events/LifeEvent.h"
#include "game/model/FriendsModel.h"
#include "game/model/HelpersModel.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/FriendPicture.h"
#include "platform/event/EventDispatcher.h"

#include <cstdio>

namespace game {

std::string MessageItem::timeText(int seconds)
{
    // A negative time is shown as 00:00:00. Otherwise 3725 seconds give 3725 / 3600 = 1 hour, 62 %
    // 60 = 2 minutes and 5 seconds, so 01:02:05.
    seconds = std::max(0, seconds);
    char out[32];
    std::snprintf(out, sizeof out, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return out;
}

MessageItem::MessageItem(const ViewServices& services, std::shared_ptr<MessageVO> message, std::function<void(MessageItem&)> onSentBack)
    : services_(services), message_(std::move(message)), onSentBack_(std::move(onSentBack))
{
    // A message without a gift gives an empty name, which is still used to build the texture and
    // text keys below.
    const std::string gift = message_->gift.value_or("");
    DialogParts::sizedImage(services_, *this, "panels/giftItem", "MessageItem.support");
    FriendsModel* friends = services_.models.friends;
    FriendPicture::make(services_, *this, "MessageItem.photo", friends ? friends->getFriendPhoto(message_->senderId.value_or("")) : "",
                        true);
    if (auto icon = services_.texture("helpers/" + gift)) {
        auto image = std::make_shared<platform::Image>(icon);
        addChild(image);
        if (auto rect = core::LayoutManager::askRectangle("MessageItem.helperIcon"))
            core::AlignUtil::fit(*rect, image, false);
    }
    DialogParts::text(*this, "MessageItem.txtMessage",
                      services_.text("panel_gifts_message", {message_->senderName.value_or(""), services_.text("helper_" + gift)}));
    DialogParts::text(*this, "MessageItem.txtQuestion", services_.text("panel_gifts_question"));
    button_ = DialogParts::sizedButton(services_, *this, "panels/acceptButton", "MessageItem.button", "", [this] { onPress(); });
    if (auto* d = services_.dispatcher) {
        listening_ = true;
        // The lambdas hold a raw pointer to the row, so they are registered under this and
        // stopListening takes them off together.
        for (const char* type : {HelperEvent::COOLDOWN_TICK, HelperEvent::HELPERS_DATA_CHANGE, LifeEvent::LIVES_CHANGE})
            d->addEventListener(type, [this](platform::Event&) { updateButton(); }, this);
    }
    updateButton();
}

MessageItem::~MessageItem() { stopListening(); }

void MessageItem::stopListening()
{
    // Both dispose and the destructor come here; the flag makes the second call do nothing.
    if (!listening_)
        return;
    listening_ = false;
    if (auto* d = services_.dispatcher)
        d->removeListenersOf(this);
}

void MessageItem::updateButton()
{
    // dispose clears the button, so a later call ends here.
    if (!button_)
        return;
    HelpersModel* helpers = services_.models.helpers;
    const std::string gift = message_->gift.value_or("");
    const int cooldown = helpers ? helpers->getCooldown(gift) : 0;
    const char* skin = "panels/acceptButton";
    std::string label = services_.text("button_accept");
    // The order of the tests decides: an accepted gift can be sent back even at the maximum or
    // during a cooldown, and a full stock hides the remaining cooldown time.
    if (message_->accepted) {
        state_ = State::SendBack;
        skin = "panels/sendBackButton";
        label = services_.text("button_sendBack");
    } else if (helpers && helpers->maxReached(gift)) {
        state_ = State::MaxReached;
        skin = "panels/maxReachedButton";
        label = services_.text("button_maxReached");
    } else if (cooldown > 0) {
        state_ = State::Cooldown;
        skin = "panels/cooldownButton";
        label = timeText(cooldown);
    } else {
        state_ = State::Accept;
    }
    // If the skin's texture cannot be had, the button keeps its former skin, but the label and
    // enabled flag still follow the state.
    if (auto t = services_.texture(skin))
        button_->setUpSkin(t);
    button_->setLabel(label);
    button_->setEnabled(state_ == State::SendBack || state_ == State::Accept);
}

void MessageItem::onPress()
{
    HelpersModel* helpers = services_.models.helpers;
    if (!helpers)
        return;
    if (state_ == State::Accept) {
        helpers->acceptGift(message_->gift.value_or(""), message_->requestId.value_or(""));
        // Refreshes at once from what acceptGift left in the message and the model, without
        // waiting for an event.
        updateButton();
    } else if (state_ == State::SendBack) {
        helpers->sendGiftBack(message_);
        // Called last, because the row is to leave its list and nothing here may use it
        // afterwards.
        if (onSentBack_)
            onSentBack_(*this);
    }
}

void MessageItem::dispose()
{
    stopListening();
    button_.reset();
    // Drops whatever the callback captured, so the row no longer holds on to its owner's objects.
    onSentBack_ = nullptr;
    Sprite::dispose();
}

} // namespace game
