#pragma once

#include "game/view/alerts/ContinueAlert.h"

namespace game {

// Opened when the moves are used up before the goal is met: sells extra moves.
class OutOfMovesAlert : public ContinueAlert {
public:
    explicit OutOfMovesAlert(const ViewServices& services);
    static Description describe();
};

} // namespace game
