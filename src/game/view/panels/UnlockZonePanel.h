#pragma once

#include "core/ui/Button.h"
#include "game/view/panels/ReturnToMapPanel.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace game {

// Celebrates a zone just opened, with a button that shares the news; every close sends the
// tutorial trigger of the return to the map once.
class UnlockZonePanel : public ReturnToMapPanel {
public:
    explicit UnlockZonePanel(const ViewServices& services) : ReturnToMapPanel(services) {}
    void dispose() override;
    void onShare();

    const core::spButton& shareButton() const { return shareButton_; }
    const core::spButton& closeButton() const { return closeButton_; }

protected:
    void createChildren() override;

private:
    platform::spImage support_, girl_, boy_;
    platform::spTextField txtTitle_, txtBody_;
    core::spButton shareButton_, closeButton_;
};

} // namespace game
