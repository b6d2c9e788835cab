#pragma once

#include "platform/anim/Clock.h"

#include <cstdint>

namespace platform {

// A clock that moves only when told to. Kept in whole microseconds so that stepping 33 ms a
// thousand times lands exactly on 33 s.
class ManualClock : public Clock {
public:
    double now() const override { return static_cast<double>(micros_) / 1e6; }
    void advance(double seconds);
    void advanceMs(int64_t ms) { micros_ += ms * 1000; }
    void set(double seconds);

private:
    int64_t micros_ = 0;
};

} // namespace platform
