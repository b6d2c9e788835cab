#pragma once

#include "platform/event/Event.h"

#include <string>

namespace platform {

// Type strings of the display tree's own events.
struct DisplayEvents {
    static inline const std::string ADDED = "added";
    static inline const std::string ADDED_TO_STAGE = "addedToStage";
    static inline const std::string REMOVED = "removed";
    static inline const std::string REMOVED_FROM_STAGE = "removedFromStage";
    static inline const std::string ENTER_FRAME = "enterFrame";
    static inline const std::string COMPLETE = "complete";
    static inline const std::string TOUCH = "touch";
    static inline const std::string RESIZE = "resize";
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
