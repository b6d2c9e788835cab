/*
 * Seconds are rounded to whole microseconds, and advance() and set() ignore a value that would
 * move time back.
 */
#include "platform/anim/ManualClock.h"

#include <cmath>

namespace platform {

void ManualClock::advance(double seconds)
{
    if (seconds > 0)
        micros_ += std::llround(seconds * 1e6);
}

void ManualClock::set(double seconds)
{
    const int64_t m = std::llround(seconds * 1e6);
    if (m > micros_)
        micros_ = m;
}

} // namespace platform
