#pragma once

#include "platform/display/Point.h"

#include <memory>

namespace platform {

class DisplayObject;

// Hover: a pointer over the stage with nothing pressed (mouse only). Stationary: a touch that
// did not move while another one did.
enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };

// One finger or the mouse. The target is where a press began (and stays so while it lasts);
// for a hover it is the object under the pointer.
struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Hover;
    float globalX = 0, globalY = 0;
    float previousGlobalX = 0, previousGlobalY = 0;
    int tapCount = 0;
    double timestamp = 0;
    std::weak_ptr<DisplayObject> targetRef;

    DisplayObject* target() const;
    // The target itself or any parent of it.
    bool isTouching(const DisplayObject* object) const;
    Point getLocation(DisplayObject* space) const;
    Point getPreviousLocation(DisplayObject* space) const;
    Point getMovement(DisplayObject* space) const;
};

} // namespace platform
