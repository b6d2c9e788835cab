#pragma once

#include "core/ui/Alert.h"
#include "game/view/ViewServices.h"
#include "platform/display/Image.h"

namespace game {

// Announces the free coins of active play to a player on the first levels; collecting or closing
// both ask the server for the bonus and close at once.
class TimeBonusAlert : public core::Alert {
public:
    explicit TimeBonusAlert(const ViewServices& services) : services_(services) {}
    void dispose() override;
    void onCollect();

    const core::spButton& collectButton() const { return collectButton_; }
    const core::spButton& closeButton() const { return closeButton_; }

protected:
    void createChildren() override;

private:
    ViewServices services_;
    platform::spImage picture_, coins_;
    core::spButton collectButton_, closeButton_;
    bool collected_ = false;
};

} // namespace game
