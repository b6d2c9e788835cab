/*
 * Seconds come from a steady clock, so changing the system date does not move them.
 */
#include "platform/anim/SystemClock.h"

namespace platform {

SystemClock::SystemClock() : origin_(std::chrono::steady_clock::now()) {}

double SystemClock::now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
}

} // namespace platform
