#pragma once

#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace game {

// One return-day cell of the daily bonus: the day's picture and its coins; the player's own
// return day has the active skin.
class DayBonusItem : public platform::Sprite {
public:
    // The coins of that day's return bonus.
    explicit DayBonusItem(const ViewServices& services, int dayIndex, bool active, int coins);

    int dayIndex() const { return dayIndex_; }
    bool active() const { return active_; }
    const platform::spImage& coinIcon() const { return coinIcon_; }

private:
    ViewServices services_;
    int dayIndex_;
    bool active_;
    platform::spImage coinIcon_;
};

using spDayBonusItem = std::shared_ptr<DayBonusItem>;

} // namespace game
