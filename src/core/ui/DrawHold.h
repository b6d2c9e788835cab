#pragma once

#include "platform/anim/DelayedCall.h"

#include <functional>
#include <memory>

namespace platform {
class DisplayObject;
class Juggler;
class Stage;
} // namespace platform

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

    // Holds until the next frame, then runs released (a hold already running ends first). On the
    // stage the view is drawn on, that is the first of: the enter-frame of the frame after the
    // one drawn next, and the juggler's first advance in a later frame (the next one when started
    // within an advance, else the one after: a touch handled at a frame's start comes before that
    // frame's advance). A stage that is not advanced (tests that step the juggler) leaves it to
    // the juggler. Off a stage, the juggler's next advance ends it.
    void start(platform::Juggler& juggler, platform::Stage* stage, std::function<void()> released = {});
    // Ends a hold now, running its released.
    void end();
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
    std::function<void()> released_;
    platform::DelayedCallPtr call_;
    std::weak_ptr<platform::DisplayObject> stage_;

    void stopWaiting();
};

} // namespace core
