/*
 * Keeps one queue of deferred calls and one timer, created on first use, that empties it. Queueing
 * a call starts the timer if it is idle, and a flush that empties the queue stops it. All of this
 * lives in a single shared state, so changing the juggler discards the pending calls as well.
 */
#include "core/utils/TimerUtil.h"

#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/anim/Timer.h"

#include <deque>
#include <memory>

namespace core {

namespace {
struct Call {
    uint32_t id;
    TimerUtil::Func func;
    // Only compared as an address, never dereferenced.
    const void* owner;
};

struct State {
    platform::Juggler* juggler = nullptr;
    std::unique_ptr<platform::Timer> timer;
    uint32_t nextId = 0;
    std::deque<Call> queue;
};

State& state()
{
    static State s;
    return s;
}

void ownerDisposed(const void* owner) { TimerUtil::cancelCallsOf(owner); }
} // namespace

uint32_t TimerUtil::callLater(Func func, const void* owner)
{
    State& s = state();
    const uint32_t id = s.nextId++;
    s.queue.push_back({id, std::move(func), owner});
    if (!s.timer) {
        if (!s.juggler)
            s.juggler = &UiSettings::current().tweens();
        platform::Juggler::addDisposeHook(&ownerDisposed);
        s.timer = std::make_unique<platform::Timer>(*s.juggler, CALL_LATER_DELAY, 0);
        s.timer->onTimer(&TimerUtil::flush);
    }
    if (!s.timer->running())
        s.timer->start();
    return id;
}

void TimerUtil::flush()
{
    State& s = state();
    // A call that throws leaves the ones behind it queued and the timer running: they run at the
    // next tick.
    while (!s.queue.empty()) {
        // The call leaves the queue before it runs, because it may itself queue or cancel calls
        // and so change the deque.
        Call c = std::move(s.queue.front());
        s.queue.pop_front();
        if (c.func)
            c.func();
    }
    // A call may have dropped the timer through release or useJuggler.
    if (s.timer)
        s.timer->stop();
}

void TimerUtil::cancelCall(uint32_t id)
{
    auto& q = state().queue;
    for (auto it = q.begin(); it != q.end(); ++it)
        if (it->id == id) {
            q.erase(it);
            return;
        }
}

void TimerUtil::cancelCallsOf(const void* owner)
{
    // Without the null check, a null owner would match every call queued without one.
    if (owner)
        std::erase_if(state().queue, [owner](const Call& c) { return c.owner == owner; });
}

size_t TimerUtil::pendingCalls() { return state().queue.size(); }

void TimerUtil::useJuggler(platform::Juggler& juggler)
{
    State& s = state();
    s.timer.reset();
    s.queue.clear();
    s.nextId = 0;
    s.juggler = &juggler;
}

void TimerUtil::release()
{
    State& s = state();
    // The timer was built on the juggler, so it goes before the juggler is forgotten.
    s.timer.reset();
    s.queue.clear();
    s.juggler = nullptr;
}

} // namespace core
