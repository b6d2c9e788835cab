#pragma once

#include "game/view/ViewServices.h"
#include "game/view/components/PayTableItem.h"
#include "platform/display/Sprite.h"

#include <memory>
#include <vector>

namespace game {

class DailyBonusModel;

// The prizes a spin can give, as a grid filled left to right, then downwards, in table order.
class PayTable : public platform::Sprite {
public:
    // The tables and the last spin of the model; an empty grid without one.
    explicit PayTable(const ViewServices& services, const DailyBonusModel* model);

    const std::vector<spPayTableItem>& items() const { return items_; }
    // The row of the last spin's prize, or null.
    spPayTableItem getWinningSlot() const;

private:
    ViewServices services_;
    const DailyBonusModel* model_;
    std::vector<spPayTableItem> items_;
};

using spPayTable = std::shared_ptr<PayTable>;

} // namespace game
