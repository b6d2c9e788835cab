#pragma once

#include "core/events/GenericEvent.h"
#include "platform/value/Value.h"

#include <string>

namespace game {

// The tutorials' vocabulary: a trigger for the step that matches it, the closing of the current
// step, its start and end, and the hint's marking of one board tile.
class TutorialEvent : public core::GenericEvent {
public:
    static constexpr const char* CLOSE_TUTORIAL = "closeTutorial";
    static constexpr const char* TRIGGER_TUTORIAL = "triggerTutorial";
    static constexpr const char* START_TUTORIAL = "startTutorial";
    static constexpr const char* END_TUTORIAL = "endTutorial";
    static constexpr const char* SELECT_TILE_TUTORIAL = "selectTileTutorial";

    explicit TutorialEvent(std::string type, const platform::Value& data = {}) : GenericEvent(std::move(type))
    {
        fill(data);
    }

    core::OptString trigger;
    platform::Value triggerValue;
    int32_t row = 0;
    int32_t column = 0;
    bool isSelected = false;

    CORE_FIELDS(TutorialEvent, core::GenericEvent, trigger, triggerValue, row, column, isSelected)
};

} // namespace game
