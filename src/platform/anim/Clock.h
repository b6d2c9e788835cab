#pragma once

#include <cstdint>

namespace platform {

// The time source every timer, tween and deferred call runs on. The frame loop reads one clock and
// hands the difference to the juggler; tests use a ManualClock and step it.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary origin; never goes backwards.
    virtual double now() const = 0;
    int64_t nowMs() const { return static_cast<int64_t>(now() * 1000.0); }
};

} // namespace platform
