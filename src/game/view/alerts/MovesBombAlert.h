#pragma once

#include "game/view/alerts/ContinueAlert.h"

namespace game {

// Opened when a poison vial has exploded: sells the antidote.
class MovesBombAlert : public ContinueAlert {
public:
    explicit MovesBombAlert(const ViewServices& services);
    static Description describe();

protected:
    void onPaid() override;
};

} // namespace game
