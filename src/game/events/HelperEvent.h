#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// Changes of the booster inventory and the gift inbox, the use of a booster in a level and its
// completion, and the gift cooldowns' ticks.
class HelperEvent : public core::GenericEvent {
public:
    static constexpr const char* EXECUTE_HELPER = "executeHelper";
    static constexpr const char* COMPLETE_HELPER = "completeHelper";
    static constexpr const char* HELPERS_DATA_CHANGE = "helpersDataChange";
    static constexpr const char* MESSAGES_CHANGE = "messagesChange";
    static constexpr const char* COOLDOWN_TICK = "coolDownTick";

    explicit HelperEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }

    // The booster id.
    core::OptString helper;

    CORE_FIELDS(HelperEvent, core::GenericEvent, helper)
};

} // namespace game
