#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// The level map's events: the part in view stands, and a picture on the map changed.
class MapEvent : public core::GenericEvent {
public:
    static constexpr const char* MAP_LOADED = "mapLoaded";
    static constexpr const char* UPDATE_FLATTEN = "updateFlatten";

    explicit MapEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), {}, bubbles)
    {
        fill(data);
    }

    bool instantFlatten = false;

    CORE_FIELDS(MapEvent, core::GenericEvent, instantFlatten)
};

} // namespace game
