#pragma once

#include <cstdint>
#include <functional>

namespace platform {
class Juggler;
}

namespace core {

// Defers calls to the next tick of one shared timer: a view inside a loader's completion or a
// resize handler queues its next step and returns. Calls queued before a tick run at it in the
// order of queueing, together with any they queue themselves; then the timer stops until the next
// call. A call given an owner is dropped when that owner is disposed.
class TimerUtil {
public:
    using Func = std::function<void()>;

    // Period of the shared timer in milliseconds, read when the timer is made (on first use).
    static constexpr int CALL_LATER_DELAY = 33;

    static uint32_t callLater(Func func, const void* owner = nullptr);
    // Drops the call of that id when it has not run yet.
    static void cancelCall(uint32_t id);
    static void cancelCallsOf(const void* owner);
    static size_t pendingCalls();

    // Runs the flush on this juggler from now on, starting afresh (no timer, no calls, ids from 0).
    // The app's locator hands in its juggler for its lifetime; tests hand in their own.
    static void useJuggler(platform::Juggler& juggler);
    // Drops the timer and the queued calls and forgets the juggler (its owner goes); until the
    // next useJuggler the flush runs on the installed widgets' juggler.
    static void release();

private:
    static void flush();
};

} // namespace core
