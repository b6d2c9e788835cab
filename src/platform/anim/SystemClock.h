#pragma once

#include "platform/anim/Clock.h"

#include <chrono>

namespace platform {

// Monotonic wall time, counted from the clock's construction.
class SystemClock : public Clock {
public:
    SystemClock();
    double now() const override;

private:
    std::chrono::steady_clock::time_point origin_;
};

} // namespace platform
