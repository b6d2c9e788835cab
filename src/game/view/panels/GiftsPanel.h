#pragma once

#include "core/ui/Panel.h"

namespace game {

// The gifts panel: boosters and lives to send to friends, and the gifts friends sent.
class GiftsPanel : public core::Panel {
public:
    // Whether lives may be gifted at all (the login reply may turn it off on iOS).
    static inline bool ENABLE_LIFE_GIFT = true;
};

} // namespace game
