#include "game/view/components/MessageItem.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/controller/Context.h"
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
    seconds = std::max(0, seconds);
    char out[32];
    std::snprintf(out, sizeof out, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return out;
}

MessageItem::MessageItem(std::shared_ptr<MessageVO> message, std::function<void(MessageItem&)> onSentBack)
    : message_(std::move(message)), onSentBack_(std::move(onSentBack))
{
    const std::string gift = message_->gift.value_or("");
    DialogParts::sizedImage(*this, "panels/giftItem", "MessageItem.support");
    FriendsModel* friends = Context::friendsModel();
    FriendPicture::make(*this, "MessageItem.photo", friends ? friends->getFriendPhoto(message_->senderId.value_or("")) : "",
                        true);
    if (auto icon = DialogParts::texture("helpers/" + gift)) {
        auto image = std::make_shared<platform::Image>(icon);
        addChild(image);
        if (auto rect = core::LayoutManager::askRectangle("MessageItem.helperIcon"))
            core::AlignUtil::fit(*rect, image, false);
    }
    DialogParts::text(*this, "MessageItem.txtMessage",
                      Context::getLang("panel_gifts_message", {message_->senderName.value_or(""), Context::getLang("helper_" + gift)}));
    DialogParts::text(*this, "MessageItem.txtQuestion", Context::getLang("panel_gifts_question"));
    button_ = DialogParts::sizedButton(*this, "panels/acceptButton", "MessageItem.button", "", [this] { onPress(); });
    if (auto* d = Context::dispatcher()) {
        listening_ = true;
        for (const char* type : {HelperEvent::COOLDOWN_TICK, HelperEvent::HELPERS_DATA_CHANGE, LifeEvent::LIVES_CHANGE})
            d->addEventListener(type, [this](platform::Event&) { updateButton(); }, this);
    }
    updateButton();
}

MessageItem::~MessageItem() { stopListening(); }

void MessageItem::stopListening()
{
    if (!listening_)
        return;
    listening_ = false;
    if (auto* d = Context::dispatcher())
        d->removeListenersOf(this);
}

void MessageItem::updateButton()
{
    if (!button_)
        return;
    HelpersModel* helpers = Context::helpersModel();
    const std::string gift = message_->gift.value_or("");
    const int cooldown = helpers ? helpers->getCooldown(gift) : 0;
    const char* skin = "panels/acceptButton";
    std::string label = Context::getLang("button_accept");
    if (message_->accepted) {
        state_ = State::SendBack;
        skin = "panels/sendBackButton";
        label = Context::getLang("button_sendBack");
    } else if (helpers && helpers->maxReached(gift)) {
        state_ = State::MaxReached;
        skin = "panels/maxReachedButton";
        label = Context::getLang("button_maxReached");
    } else if (cooldown > 0) {
        state_ = State::Cooldown;
        skin = "panels/cooldownButton";
        label = timeText(cooldown);
    } else {
        state_ = State::Accept;
    }
    if (auto t = DialogParts::texture(skin))
        button_->setUpSkin(t);
    button_->setLabel(label);
    button_->setEnabled(state_ == State::SendBack || state_ == State::Accept);
}

void MessageItem::onPress()
{
    HelpersModel* helpers = Context::helpersModel();
    if (!helpers)
        return;
    if (state_ == State::Accept) {
        helpers->acceptGift(message_->gift.value_or(""), message_->requestId.value_or(""));
        updateButton();
    } else if (state_ == State::SendBack) {
        helpers->sendGiftBack(message_);
        if (onSentBack_)
            onSentBack_(*this);
    }
}

void MessageItem::dispose()
{
    stopListening();
    button_.reset();
    onSentBack_ = nullptr;
    Sprite::dispose();
}

} // namespace game
