#pragma once

#include "platform/display/Image.h"

#include <vector>

namespace platform {

// Frames shown one after another at its own rate. It advances on the frame loop while it is on
// the stage (or by advanceTime from whoever drives it); "complete" is sent each time the last
// frame has had its time - once when not looping, where it then stops on the last frame.
class MovieClip : public Image {
public:
    MovieClip(std::vector<spTexture> frames, float fps = 12);

    void play() { playing_ = true; }
    void pause() { playing_ = false; }
    // Stops and rewinds to the first frame.
    void stop();
    bool isPlaying() const { return playing_; }
    bool loop() const { return loop_; }
    void setLoop(bool l) { loop_ = l; }
    float fps() const { return fps_; }
    void setFps(float fps);
    int numFrames() const { return static_cast<int>(frames_.size()); }
    int currentFrame() const { return current_; }
    void setCurrentFrame(int frame);
    double totalTime() const { return frames_.size() / static_cast<double>(fps_); }
    double currentTime() const { return time_; }
    // Reached the end without looping.
    bool isComplete() const { return !loop_ && !frames_.empty() && time_ >= totalTime(); }

    void advanceTime(double seconds);
    // Off: only explicit advanceTime calls move it.
    void setAutoAdvance(bool on);

protected:
    void releaseResources() override;

private:
    std::vector<spTexture> frames_;
    float fps_;
    bool playing_ = true, loop_ = true, auto_ = false;
    int current_ = 0;
    double time_ = 0;
};

using spMovieClip = std::shared_ptr<MovieClip>;

} // namespace platform
