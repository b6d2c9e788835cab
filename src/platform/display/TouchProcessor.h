#pragma once

#include "platform/display/Touch.h"

#include <functional>
#include <vector>

namespace platform {

class Stage;
class DisplayObject;

// Turns pointer input, in stage coordinates, into touches and touch events on the stage's
// objects. Each call is handled at once, in the order it arrives.
class TouchProcessor {
public:
    explicit TouchProcessor(Stage& stage) : stage_(stage) {}

    void setTime(double seconds) { now_ = seconds; }
    void down(int id, float x, float y);
    void move(int id, float x, float y); // a pressed touch moves, or the mouse hovers
    void up(int id, float x, float y);
    void hover(int id, float x, float y);
    // The mouse left the window.
    void hoverOut(int id);
    // Ends every press (the window lost focus); each gets its ended phase.
    void cancelAll();

    const std::vector<Touch>& touches() const { return touches_; }
    bool anyPressed() const;
    // Counts every press, pressed move and lift, so a frame can tell whether one came since.
    unsigned long presses() const { return presses_; }

    // Told whether the pointer rests over something that wants the hand cursor.
    void setCursorHandler(std::function<void(bool hand)> f) { cursorHandler_ = std::move(f); }

    // Taps closer than this in time and distance count up tapCount.
    static constexpr double MULTI_TAP_TIME = 0.3;
    static constexpr float MULTI_TAP_DISTANCE = 25;

private:
    Stage& stage_;
    std::vector<Touch> touches_;
    double now_ = 0;
    double lastTapTime_ = -1;
    float lastTapX_ = 0, lastTapY_ = 0;
    int lastTapCount_ = 0;
    int cursorState_ = -1;
    unsigned long presses_ = 0;
    std::function<void(bool)> cursorHandler_;

    Touch* find(int id);
    void dispatch(const std::vector<DisplayObject*>& extraTargets);
    void markOthersStationary(int id);
    void step(Touch& t, TouchPhase phase, float x, float y);
    void updateCursor();
};

} // namespace platform
