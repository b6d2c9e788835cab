#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Group.h"
#include "core/ui/Panel.h"
#include "core/ui/TouchSheet.h"
#include "game/view/components/InviteFriendItem.h"
#include "platform/display/Image.h"
#include "platform/display/TextInput.h"

#include <string>
#include <vector>

namespace game {

// The friend picker: invitable friends to invite (no open data), or game friends to send one gift
// ({gift: kind}); a search field, a select-all toggle and the action button. At most 50 friends
// are made at opening and at most 50 shown, all checked at first.
class InviteFriendsPanel : public core::Panel {
public:
    static constexpr size_t MAX_FRIENDS = 50;

    explicit InviteFriendsPanel(const ViewServices& services);
    ~InviteFriendsPanel() override;
    void dispose() override;

    bool giftMode() const { return !gift_.empty(); }
    const std::string& gift() const { return gift_; }
    const std::vector<spInviteFriendItem>& items() const { return items_; }
    const std::vector<spInviteFriendItem>& shown() const { return shown_; }
    const core::spButton& actionButton() const { return actionButton_; }
    const core::spButton& selectAllButton() const { return selectAll_; }
    const platform::spTextInput& search() const { return search_; }

    // The list for the current search text.
    void refresh();
    void onSelectAll();
    void onAction();
    // The ids of the checked friends shown, in list order.
    std::vector<std::string> checkedIds() const;

protected:
    void createChildren() override;

private:
    ViewServices services_;
    std::string gift_;
    std::vector<spInviteFriendItem> items_;
    std::vector<spInviteFriendItem> shown_;
    std::shared_ptr<core::Group> group_;
    std::shared_ptr<core::TouchSheet> scroller_;
    platform::spImage track_;
    platform::spTextInput search_;
    core::spButton actionButton_, selectAll_;
    bool listening_ = false;
    uint32_t pendingRefresh_ = 0;

    void makeItems(std::vector<std::shared_ptr<FriendVO>> source, bool sample);
    void disposeItems();
    void updateButtons();
    void refreshLater();
    void onFriendsChange();
};

} // namespace game
