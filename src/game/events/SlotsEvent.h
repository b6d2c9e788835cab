#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// The daily bonus's events: the slot machine's spin on the machine itself, the used free spin on
// the shared dispatcher.
class SlotsEvent : public core::GenericEvent {
public:
    static constexpr const char* SPIN_STARTED = "spinStarted";
    static constexpr const char* SPIN_ENDED = "spinEnded";
    static constexpr const char* FREE_SPIN_USED = "freeSpinUsed";

    explicit SlotsEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }
};

} // namespace game
