#include "game/view/components/InviteFriendItem.h"

#include "game/controller/Context.h"
#include "game/view/components/DialogParts.h"
#include "game/view/components/FriendPicture.h"
#include "game/view/components/HighScoresItem.h"
#include "game/view/components/QuickTap.h"

namespace game {

InviteFriendItem::InviteFriendItem(std::shared_ptr<FriendVO> friendRecord, std::function<void()> onChange)
    : friend_(std::move(friendRecord)), onChange_(std::move(onChange))
{
    DialogParts::sizedImage(*this, "panels/friendItem", "InviteFriendItem.support");
    FriendPicture::make(*this, "InviteFriendItem.photo", friend_->photoPath.value_or(""), Context::isFBConnected());
    DialogParts::text(*this, "InviteFriendItem.txtName", HighScoresItem::firstWord(username()))->setTouchable(false);
    box_ = DialogParts::sizedImage(*this, "panels/uncheckedBox", "InviteFriendItem.selectedButton");
    box_->setTouchable(false);
    QuickTap::attach(*this, [this] { onTap(); });
}

void InviteFriendItem::setSelected(bool selected)
{
    selected_ = selected;
    if (auto t = DialogParts::texture(selected ? "panels/checkedBox" : "panels/uncheckedBox"))
        box_->setTexture(t);
}

void InviteFriendItem::onTap()
{
    setSelected(!selected_);
    if (onChange_)
        onChange_();
}

void InviteFriendItem::dispose()
{
    removeListenersOf(this);
    onChange_ = nullptr;
    Sprite::dispose();
}

} // namespace game
