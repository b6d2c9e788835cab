#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// Requests to the tutorials: a trigger for the step that matches it, and the closing of the
// overlay's current step.
class TutorialEvent : public core::GenericEvent {
public:
    static constexpr const char* CLOSE_TUTORIAL = "closeTutorial";
    static constexpr const char* TRIGGER_TUTORIAL = "triggerTutorial";

    explicit TutorialEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }

    core::OptString trigger;
    platform::Value triggerValue;

    CORE_FIELDS(TutorialEvent, core::GenericEvent, trigger, triggerValue)
};

} // namespace game
