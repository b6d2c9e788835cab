#pragma once

#include "core/ui/Button.h"
#include "game/view/panels/ReturnToMapPanel.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

namespace game {

// Announces a booster that the level just won has made available: its picture turns from grey
// to full colour, and the player may share the news.
class UnlockBoosterPanel : public ReturnToMapPanel {
public:
    explicit UnlockBoosterPanel(const ViewServices& services) : ReturnToMapPanel(services) {}
    static constexpr double FADE_DELAY = 0.5;
    static constexpr double SATURATION_STEP = 0.07;

    void onShare();
    void close(std::function<void()> onClose = {}) override;
    void dispose() override;
    // One displayed frame of the icon's colouring.
    void stepSaturation();

    double saturation() const { return saturation_; }
    bool fading() const { return fading_; }
    const platform::spImage& boosterIcon() const { return icon_; }
    const core::spButton& shareButton() const { return shareButton_; }
    const core::spButton& closeButton() const { return closeButton_; }
    const platform::spTextField& body() const { return txtBody_; }

protected:
    void createChildren() override;

private:
    platform::spImage support_, frame_, icon_, picture_;
    platform::spTextField txtTitle_, txtBody_, txtName_;
    core::spButton shareButton_, closeButton_;
    double saturation_ = -1;
    bool fading_ = false;
    platform::DelayedCallPtr fadeCall_;

    void startFading();
    void stopFading();
};

} // namespace game
