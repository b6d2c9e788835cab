/*
 * Builds one gift entry and turns a touch released on it into a request to open the friend picker.
 * The constructor assembles the pictures and texts from the gift's name, and the touch listener
 * leads to onRelease, which sends the same name along in the panel event. The gift must not be
 * null, as both read it unchecked.
 */
#include "game/view/components/GiftItem.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "game/events/DialogRequests.h"
#include "game/events/OpenPanelEvent.h"
#include "game/view/components/DialogParts.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"
#include "platform/event/EventDispatcher.h"

namespace game {

GiftItem::GiftItem(const ViewServices& services, std::shared_ptr<HelperVO> gift)
    : services_(services), gift_(std::move(gift))
{
    const std::string name = gift_->name.value_or("");
    DialogParts::sizedImage(services_, *this, "panels/giftItem", "GiftItem.support");
    // The name forms both keys: "abc" gives the texture "helpers/abc2x" and the text "helper_abc".
    // With no such texture the icon is left out and the rest still appears.
    if (auto icon = services_.texture("helpers/" + name + "2x")) {
        auto image = std::make_shared<platform::Image>(icon);
        addChild(image);
        if (auto rect = core::LayoutManager::askRectangle("GiftItem.helperIcon"))
            core::AlignUtil::fit(*rect, image, false);
    }
    DialogParts::text(*this, "GiftItem.txtName", services_.text("helper_" + name));
    // The button only shows; the whole item takes the touch.
    auto send = DialogParts::sizedButton(services_, *this, "panels/acceptButton", "GiftItem.sendButton", "button_sendGift", {});
    send->action = nullptr;
    addEventListener(platform::DisplayEvents::TOUCH, [this](platform::Event& e) {
        if (static_cast<platform::TouchEvent&>(e).getTouch(this, platform::TouchPhase::Ended))
            onRelease();
    }, this);
}

void GiftItem::onRelease()
{
    // Without a dispatcher the touch has no effect.
    auto* d = services_.dispatcher;
    if (!d)
        return;
    platform::Value data = platform::Value::object();
    data.set("initObj", InviteFriendsRequest{gift_->name.value_or("")}.toInit());
    OpenPanelEvent e(OpenPanelEvent::INVITE_FRIENDS_PANEL, data);
    d->dispatchEvent(e);
}

void GiftItem::dispose()
{
    // Drops the touch listener, which captures this, before the base class is torn down.
    removeListenersOf(this);
    Sprite::dispose();
}

} // namespace game
