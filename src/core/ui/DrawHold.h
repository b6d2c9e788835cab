#pragma once

#include "platform/anim/DelayedCall.h"

#include <functional>

namespace platform {
class Juggler;
}

namespace core {

// Keeps a view that was just built or opened from being drawn for the rest of that frame: the
// frame that builds it (and makes ahead what its first draw needs) pays no raster for it, and
// the next one, the first to draw it, has only raster to do. The view's render asks holding().
class DrawHold {
public:
    DrawHold() = default;
    DrawHold(const DrawHold&) = delete;
    DrawHold& operator=(const DrawHold&) = delete;
    ~DrawHold();

    // Holds until the juggler's next frame, then runs released (a hold already running ends first).
    void start(platform::Juggler& juggler, std::function<void()> released = {});
    // Ends a hold now, running its released.
    void end();
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
    std::function<void()> released_;
    platform::DelayedCallPtr call_;
};

} // namespace core
