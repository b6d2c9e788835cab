/*
 * Turns elapsed seconds into a frame index and hands that frame's texture to the base image. time_
 * and current_ describe the same position, so the setters keep them in step. advanceTime is driven
 * by the enter-frame listener while auto-advance is on, or by an outside caller.
 */
#include "platform/display/MovieClip.h"

#include "platform/display/DisplayEvents.h"

#include <cmath>

namespace platform {

// The base takes the first frame before the vector is moved. A rate of zero or less becomes 12,
// which keeps later divisions by fps_ valid.
MovieClip::MovieClip(std::vector<spTexture> frames, float fps)
    : Image(frames.empty() ? nullptr : frames.front()), frames_(std::move(frames)), fps_(fps > 0 ? fps : 12)
{
    setAutoAdvance(true);
}

void MovieClip::setAutoAdvance(bool enabled)
{
    if (enabled == auto_)
        return;
    auto_ = enabled;
    if (enabled)
        on<EnterFrameEvent>(DisplayEvents::ENTER_FRAME, this, [this](EnterFrameEvent& e) { advanceTime(e.passedTime()); });
    else
        removeEventListener(DisplayEvents::ENTER_FRAME, this);
}

void MovieClip::stop()
{
    playing_ = false;
    setCurrentFrame(0);
}

void MovieClip::setFps(float fps)
{
    if (fps <= 0)
        return;
    // Keep the present frame where it is.
    time_ = time_ * fps_ / fps;
    // The rescaling above needs the old rate: 0.5 s at 12 is frame 6, and at 24 it becomes 0.25 s,
    // still frame 6.
    fps_ = fps;
}

void MovieClip::setCurrentFrame(int frame)
{
    if (frames_.empty())
        return;
    if (frame < 0)
        frame = 0;
    if (frame >= numFrames())
        frame = numFrames() - 1;
    current_ = frame;
    time_ = frame / static_cast<double>(fps_);
    setTexture(frames_[current_]);
}

void MovieClip::advanceTime(double seconds)
{
    if (!playing_ || frames_.empty() || seconds <= 0 || isDisposed())
        return;
    const double total = totalTime();
    // A finished clip that doesn't loop stops here, so it doesn't send "complete" again.
    if (!loop_ && time_ >= total)
        return;
    time_ += seconds;
    bool completed = false;
    if (time_ >= total) {
        completed = true;
        if (loop_)
            time_ = std::fmod(time_, total);
        else
            time_ = total;
    }
    // The small addition offsets rounding: a time stored as frame / fps can multiply back to just
    // under the whole number and would truncate to the frame before.
    int frame = static_cast<int>(time_ * fps_ + 1e-9);
    if (frame >= numFrames())
        frame = numFrames() - 1;
    if (frame != current_) {
        current_ = frame;
        setTexture(frames_[current_]);
    }
    if (completed) {
        if (!loop_)
            playing_ = false;
        // Sent last, once time, frame and playing_ are settled, so a play or stop called by a
        // listener is not overwritten.
        dispatchEventWith(DisplayEvents::COMPLETE);
    }
}

void MovieClip::releaseResources()
{
    frames_.clear();
    Image::releaseResources();
}

} // namespace platform
