#pragma once

#include "game/view/ViewServices.h"
#include "game/model/vos/PayTableRow.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>

namespace game {

// One prize of the pay table: its coins and the three symbols that win it.
class PayTableItem : public platform::Sprite {
public:
    explicit PayTableItem(const ViewServices& services, const PayTableRow& row);

    int prize() const { return prize_; }
    const std::vector<int>& combination() const { return combination_; }
    const platform::spImage& coinIcon() const { return coinIcon_; }
    // Above 9999 in the short form (12.5k), else with thousands separators (9,999).
    static std::string prizeLabel(int prize);

private:
    ViewServices services_;
    int prize_;
    std::vector<int> combination_;
    platform::spImage coinIcon_;
    platform::spTextField txtPrize_;
};

using spPayTableItem = std::shared_ptr<PayTableItem>;

} // namespace game
