#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "game/view/components/SlotsReel.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/value/Value.h"

#include <memory>
#include <vector>

namespace game {

// The three-reel slot machine of the daily bonus: its spin button (only when a free spin is there
// as it is built) asks the server for the prize, and the reels stop on that prize's symbols.
// Sends "spinStarted" and "spinEnded" on itself.
class Slots : public platform::Sprite {
public:
    static constexpr int REELS_NO = 3;
    static constexpr double SPIN_LOOP_DELAY = 1.0;

    explicit Slots(const ViewServices& services);
    void dispose() override;

    // The spin button comes back, only while a free spin remains.
    void enableSpinAgain();
    // The spin button's press.
    void onSpin();

    const core::spButton& spinButton() const { return spinButton_; }
    const std::vector<spSlotsReel>& reels() const { return reels_; }
    const platform::spImage& machine() const { return machine_; }
    bool loopPending() const { return static_cast<bool>(loopStart_); }

private:
    ViewServices services_;
    platform::spImage machine_;
    std::vector<spSlotsReel> reels_;
    core::spButton spinButton_;
    platform::DelayedCallPtr loopStart_;
    // Set by the panel's dispose: no reply may touch the machine after that.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void onResult(const platform::Value& reply);
    void onFault();
    void onLastReel();
    void stopLoop();
};

using spSlots = std::shared_ptr<Slots>;

} // namespace game
