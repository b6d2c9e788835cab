#pragma once

#include "core/events/GenericEvent.h"

namespace core {

// Requests to switch music or sound effects on or off.
class SoundEvent : public GenericEvent {
public:
    static constexpr const char* TOGGLE_MUSIC = "toggleMusic";
    static constexpr const char* TOGGLE_SOUNDS = "toggleSounds";

    explicit SoundEvent(std::string type, const platform::Value& data = {}, bool bubbles = false)
        : GenericEvent(std::move(type), data, bubbles)
    {
    }
};

} // namespace core
