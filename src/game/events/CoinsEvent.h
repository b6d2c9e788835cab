#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// Ticks of the active-play timer and the bonus the server granted for it; coin balance changes
// travel as UserEvent::USER_DATA_CHANGE.
class CoinsEvent : public core::GenericEvent {
public:
    static constexpr const char* COINS_TICK = "coinsTick";
    static constexpr const char* COINS_DROP = "coinsDrop";

    explicit CoinsEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }
};

} // namespace game
