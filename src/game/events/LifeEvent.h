#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// Changes of the lives and ticks of their refill timer.
class LifeEvent : public core::GenericEvent {
public:
    static constexpr const char* LIVES_CHANGE = "livesChange";
    static constexpr const char* LIVES_TICK = "livesTick";

    explicit LifeEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }
};

} // namespace game
