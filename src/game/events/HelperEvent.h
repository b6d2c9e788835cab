#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// Changes of the booster inventory and the use of a booster in a level.
class HelperEvent : public core::GenericEvent {
public:
    static constexpr const char* EXECUTE_HELPER = "executeHelper";
    static constexpr const char* COMPLETE_HELPER = "completeHelper";
    static constexpr const char* HELPERS_DATA_CHANGE = "helpersDataChange";

    explicit HelperEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }

    // The booster id.
    core::OptString helper;

    CORE_FIELDS(HelperEvent, core::GenericEvent, helper)
};

} // namespace game
