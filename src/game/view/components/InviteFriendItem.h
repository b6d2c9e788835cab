#pragma once

#include "game/view/ViewServices.h"
#include "game/model/vos/FriendVO.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <functional>
#include <memory>

namespace game {

// One friend in the friend picker: picture, first name and a check box; a quick tap anywhere on
// it flips the box and tells the panel.
class InviteFriendItem : public platform::Sprite {
public:
    explicit InviteFriendItem(const ViewServices& services, std::shared_ptr<FriendVO> friendRecord, std::function<void()> onChange);
    void dispose() override;

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    std::string username() const { return friend_->username.value_or(""); }
    std::string userId() const { return friend_->userId.value_or(""); }
    // What a quick tap does.
    void onTap();

private:
    ViewServices services_;
    std::shared_ptr<FriendVO> friend_;
    std::function<void()> onChange_;
    platform::spImage box_;
    bool selected_ = false;
};

using spInviteFriendItem = std::shared_ptr<InviteFriendItem>;

} // namespace game
