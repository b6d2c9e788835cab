#pragma once

#include "platform/event/Event.h"

#include <string>

namespace platform {

// Type strings of the display tree's own events.
struct DisplayEvents {
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* TOUCH = "touch";
    static constexpr const char* RESIZE = "resize";
};

// Sent to every object on the stage that listens for it, once per frame before drawing.
class EnterFrameEvent : public Event {
public:
    explicit EnterFrameEvent(double passedTime) : Event(DisplayEvents::ENTER_FRAME), passedTime_(passedTime) {}
    double passedTime() const { return passedTime_; }

private:
    double passedTime_;
};

} // namespace platform
