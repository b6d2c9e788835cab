/*
 * Filters the event's touches by target, phase and id; the pointers returned lead into the event's
 * own list and must not outlive it.
 */
#include "platform/display/TouchEvent.h"

namespace platform {

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase, int id) const
{
    // No phase matches every phase, and a negative id matches every id.
    for (const Touch& t : touches_)
        if ((!phase || t.phase == *phase) && (id < 0 || t.id == id) && t.isTouching(target))
            return &t;
    return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target, std::optional<TouchPhase> phase) const
{
    std::vector<const Touch*> out;
    for (const Touch& t : touches_)
        if ((!phase || t.phase == *phase) && t.isTouching(target))
            out.push_back(&t);
    return out;
}

} // namespace platform
