#pragma once

#include "core/ui/Button.h"
#include "game/view/panels/ReturnToMapPanel.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace game {

// Celebrates a beaten boss after a won boss level and offers to share it.
class BeatBossPanel : public ReturnToMapPanel {
public:
    explicit BeatBossPanel(const ViewServices& services) : ReturnToMapPanel(services) {}
    void onShare();
    void dispose() override;

    const core::spButton& shareButton() const { return shareButton_; }
    const core::spButton& closeButton() const { return closeButton_; }
    const platform::spTextField& body() const { return txtBody_; }

protected:
    void createChildren() override;

private:
    platform::spImage support_, header_, picture_;
    platform::spTextField txtTitle_, txtBody_;
    core::spButton shareButton_, closeButton_;
};

} // namespace game
