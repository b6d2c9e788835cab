#pragma once

#include "game/view/alerts/ContinueAlert.h"

namespace game {

// Opened when the moves are used up before the goal is met: sells extra moves.
class OutOfMovesAlert : public ContinueAlert {
public:
    explicit OutOfMovesAlert(ContinueServices services = ContinueServices::fromContext());
    static Description describe();
};

} // namespace game
