#pragma once

#include "core/events/GenericEvent.h"

#include <string>

namespace game {

// Requests to the tutorials: level play only asks the overlay to close its current step.
class TutorialEvent : public core::GenericEvent {
public:
    static constexpr const char* CLOSE_TUTORIAL = "closeTutorial";

    explicit TutorialEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }
};

} // namespace game
