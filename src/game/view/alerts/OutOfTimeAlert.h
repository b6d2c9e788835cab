#pragma once

#include "game/view/alerts/ContinueAlert.h"

namespace game {

// Opened when the time has run out below the first star: sells extra seconds.
class OutOfTimeAlert : public ContinueAlert {
public:
    explicit OutOfTimeAlert(const ViewServices& services);
    static Description describe();
};

} // namespace game
