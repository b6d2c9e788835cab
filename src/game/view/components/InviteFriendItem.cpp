/*
 * Shows one friend with a check box and keeps whether it is selected. A tap runs through onTap,
 * which flips the state by way of setSelected and then calls the owner's callback.
 */
#include "game/view/components/InviteFriendItem.h"

#include "game/view/components/DialogParts.h"
#include "game/view/components/FriendPicture.h"
#include "game/view/components/HighScoresItem.h"
#include "game/view/components/QuickTap.h"

namespace game {

InviteFriendItem::InviteFriendItem(const ViewServices& services, std::shared_ptr<FriendVO> friendRecord, std::function<void()> onChange)
    : services_(services), friend_(std::move(friendRecord)), onChange_(std::move(onChange))
{
    DialogParts::sizedImage(services_, *this, "panels/friendItem", "InviteFriendItem.support");
    FriendPicture::make(services_, *this, "InviteFriendItem.photo", friend_->photoPath.value_or(""), services_.fbConnected());
    // The name and the box take no touches themselves, which leaves the tap to the whole item.
    DialogParts::text(*this, "InviteFriendItem.txtName", HighScoresItem::firstWord(username()))->setTouchable(false);
    box_ = DialogParts::sizedImage(services_, *this, "panels/uncheckedBox", "InviteFriendItem.selectedButton");
    box_->setTouchable(false);
    QuickTap::attach(*this, services_.jug(), [this] { onTap(); });
}

// Does not call onChange_, so code that sets the selection directly has to refresh its own
// display. If the texture is missing, the state changes but the box keeps its old picture.
void InviteFriendItem::setSelected(bool selected)
{
    selected_ = selected;
    if (auto t = services_.texture(selected ? "panels/checkedBox" : "panels/uncheckedBox"))
        box_->setTexture(t);
}

void InviteFriendItem::onTap()
{
    // Flipped before the callback, which can therefore read the new selection.
    setSelected(!selected_);
    if (onChange_)
        onChange_();
}

void InviteFriendItem::dispose()
{
    removeListenersOf(this);
    // Releases whatever the callback captured, and onTap then has nobody left to tell.
    onChange_ = nullptr;
    Sprite::dispose();
}

} // namespace game
