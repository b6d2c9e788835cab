#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Group.h"
#include "core/ui/Panel.h"
#include "core/ui/RadioGroup.h"
#include "core/ui/TouchSheet.h"
#include "game/view/components/GiftItem.h"
#include "game/view/components/MessageItem.h"
#include "platform/display/TextField.h"

#include <memory>
#include <vector>

namespace game {

// The gifts panel: the send tab's row of gifts, each opening the friend picker, and the received
// tab's list of the gift inbox's messages with their accept or send-back buttons; a badge counts
// the gifts not yet accepted. Every decision about gifts is the inbox's.
class GiftsPanel : public core::Panel {
public:
    // Whether lives may be gifted at all (the login reply may turn it off on iOS).
    // The installed game settings' switches and currencies (GameSettings).
    static bool ENABLE_LIFE_GIFT();

    explicit GiftsPanel(const ViewServices& services);
    ~GiftsPanel() override;
    void dispose() override;

    bool sendTabSelected() const { return tabs_ && tabs_->selectedIndex() == 0; }
    void selectTab(int index);
    // The tab buttons: 0 send, 1 received.
    core::spButton tabButton(int index) const { return tabs_ ? tabs_->getButtonAt(index) : nullptr; }
    const std::vector<std::shared_ptr<GiftItem>>& gifts() const { return gifts_; }
    const std::vector<spMessageItem>& rows() const { return rows_; }
    // The number on the badge; 0 without one.
    int badgeCount() const { return badgeCount_; }

protected:
    void createChildren() override;

private:
    ViewServices services_;
    std::unique_ptr<core::RadioGroup> tabs_;
    std::shared_ptr<core::Group> giftsRow_;
    std::shared_ptr<core::Group> list_;
    std::shared_ptr<core::TouchSheet> scroller_;
    std::vector<std::shared_ptr<GiftItem>> gifts_;
    std::vector<spMessageItem> rows_;
    platform::spTextField noMessages_;
    platform::spSprite badge_;
    platform::spTextField badgeText_;
    int badgeCount_ = 0;
    bool listening_ = false;

    void buildMessages();
    void updateBadge();
    void removeRow(MessageItem& row);
    void stopListening();
};

} // namespace game
