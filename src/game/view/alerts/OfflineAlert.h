#pragma once

#include "core/ui/Alert.h"
#include "game/view/ViewServices.h"
#include "platform/display/Image.h"

namespace game {

// Tells the player that the device is offline; OK only closes it.
class OfflineAlert : public core::Alert {
public:
    explicit OfflineAlert(const ViewServices& services) : services_(services) {}
    void dispose() override;
    const core::spButton& okButton() const { return okButton_; }

protected:
    void createChildren() override;

private:
    ViewServices services_;
    platform::spImage boy_, girl_;
    core::spButton okButton_;
};

} // namespace game
