/*
 * The target is checked before the pause, so a paused ticker ends too.
 */
#include "platform/anim/Ticker.h"

namespace platform {

void Ticker::advance(double dt)
{
    if (targetGone()) {
        kill();
        return;
    }
    if (!isPaused() && fn_)
        fn_(dt);
}

} // namespace platform
