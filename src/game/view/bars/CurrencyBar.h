#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/LinearProgress.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/skeleton/Armature.h"

#include <cstdint>

namespace game {

// The coin balance with the free-coins countdown and meter of active play, and the coin drop
// when the server grants the bonus. It only shows; it reads the models again on every event.
class CurrencyBar : public platform::Sprite {
public:
    static constexpr uint32_t PAUSED_COLOR = 0xFF0000;
    static constexpr const char* DROP_ARMATURE = "freeCoinsAnim";

    explicit CurrencyBar(const ViewServices& services);
    ~CurrencyBar() override;
    void dispose() override;

    const platform::spTextField& coinsText() const { return txtCoins_; }
    const platform::spTextField& countdownText() const { return txtTime_; }
    const std::shared_ptr<core::LinearProgress>& meter() const { return meter_; }
    const platform::spImage& support() const { return support_; }

    void updateCoins();
    void updateCountdown();
    void onCoinsDrop();

private:
    ViewServices services_;
    platform::spImage support_, coin_;
    std::shared_ptr<core::LinearProgress> meter_;
    platform::spTextField txtTime_, txtCoins_;
    platform::spArmature drop_;
    uint32_t timeColor_ = 0xFFFFFF;
    bool picturesMissing_ = false;

    void build();
    void releaseDrop();
};

} // namespace game
