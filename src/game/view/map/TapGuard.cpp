/*
 * Follows a touch from its start and remembers whether it ever strayed too far to count as a tap.
 */
#include "game/view/map/TapGuard.h"

#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"

#include <cmath>

namespace game {

void TapGuard::watch(platform::DisplayObject& object)
{
    platform::DisplayObject* target = &object;
    object.on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, this, [this, target](platform::TouchEvent& e) {
        const platform::Touch* t = e.getTouch(target);
        if (!t)
            return;
        if (t->phase == platform::TouchPhase::Began) {
            startX_ = t->globalX;
            startY_ = t->globalY;
            tap_ = true;
        } else if (t->phase == platform::TouchPhase::Moved || t->phase == platform::TouchPhase::Ended) {
            // Nothing but a new touch sets the flag again, so a finger that strays 15 away and
            // returns to its start is still no tap.
            if (std::hypot(t->globalX - startX_, t->globalY - startY_) > MAX_TAP_DISTANCE)
                tap_ = false;
        }
    });
}

} // namespace game
