#pragma once

#include "platform/anim/DelayedCall.h"

#include <functional>
#include <memory>

namespace platform {

class Juggler;

// A millisecond timer on a juggler's clock: after each delay it counts one tick and calls onTimer;
// with a repeat count, the tick that reaches it stops the timer and then calls onTimerComplete.
// start() after stop() waits a whole delay again; reset() also sets the count back to 0. The
// timer stops when destroyed and when its owner is disposed, so no tick outlives either.
class Timer {
public:
    using Callback = std::function<void()>;

    // repeatCount 0: ticks until stopped.
    Timer(Juggler& juggler, double delayMs, int repeatCount = 0, const void* owner = nullptr);
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void onTimer(Callback cb);
    void onTimerComplete(Callback cb);

    void start();
    void stop();
    void reset();
    bool running() const;
    int currentCount() const;
    double delay() const;
    // Restarts the wait when the timer runs.
    void setDelay(double ms);
    int repeatCount() const;
    void setRepeatCount(int count);

private:
    struct State;
    std::shared_ptr<State> state_;
    static void tick(const std::shared_ptr<State>& s);
};

} // namespace platform
