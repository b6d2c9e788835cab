#pragma once

#include "game/view/alerts/ShortageAlert.h"

namespace game {

// Not enough coins (or cash) for what the player asked for; its data is the currency name.
class NoCurrencyAlert : public ShortageAlert {
public:
    explicit NoCurrencyAlert(const ViewServices& services) : ShortageAlert(services) {}
protected:
    void createChildren() override;
};

} // namespace game
