/*
 * Cancels through the juggler holding the call; without one, nothing happens.
 */
#include "platform/anim/DelayedCall.h"

#include "platform/anim/Juggler.h"

namespace platform {

void DelayedCall::cancel()
{
    if (juggler_)
        juggler_->detach(*this);
}

} // namespace platform
