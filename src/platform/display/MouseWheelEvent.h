#pragma once

#include "platform/event/Event.h"

#include <string>

namespace platform {

// The mouse wheel turned over the stage (desktop only); sent on the stage. delta is in wheel
// notches scaled as the browser-era runtimes did (3 a notch), positive away from the user.
class MouseWheelEvent : public Event {
public:
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";

    MouseWheelEvent(float delta, float stageX, float stageY)
        : Event(MOUSE_WHEEL), delta_(delta), stageX_(stageX), stageY_(stageY)
    {
    }
    float delta() const { return delta_; }
    float stageX() const { return stageX_; }
    float stageY() const { return stageY_; }

private:
    float delta_, stageX_, stageY_;
};

} // namespace platform
