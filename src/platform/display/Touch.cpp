/*
 * Answers questions about one touch: what it is on, and where it is in a given object's
 * coordinates, or in global ones when space is null.
 */
#include "platform/display/Touch.h"

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The touch does not own its target, so this is null once the object is gone.
DisplayObject* Touch::target() const { return targetRef.lock().get(); }

bool Touch::isTouching(const DisplayObject* object) const
{
    auto t = targetRef.lock();
    for (const DisplayObject* p = t.get(); p; p = p->parent())
        if (p == object)
            return true;
    return false;
}

Point Touch::getLocation(DisplayObject* space) const
{
    return space ? space->globalToLocal({globalX, globalY}) : Point(globalX, globalY);
}

Point Touch::getPreviousLocation(DisplayObject* space) const
{
    return space ? space->globalToLocal({previousGlobalX, previousGlobalY}) : Point(previousGlobalX, previousGlobalY);
}

// Both points use the space's current transform, so movement of the space itself is not counted.
Point Touch::getMovement(DisplayObject* space) const { return getLocation(space) - getPreviousLocation(space); }

} // namespace platform
