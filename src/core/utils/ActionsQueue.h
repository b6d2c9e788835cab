#pragma once

#include "platform/event/EventDispatcher.h"
#include "platform/value/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {
class Juggler;
class Timer;
} // namespace platform

namespace core {

// Steps run one after another, each saying when it is done by executing the next: on demand
// (executeFirst, then every step calls executeNext or hands it on as a completion callback), all
// at once, one per timer tick, or one per occurrence of an event. The completion callback runs when
// an execution leaves the queue empty.
//
// A step is a function; its arguments and receiver are whatever it captures. Each pushed step gets
// an id, and nextAction / lastCalledAction name steps by it (0: none).
class ActionsQueue {
public:
    using Func = std::function<platform::Value()>;
    using Callback = std::function<void()>;
    using ActionId = uint64_t;
    struct Action {
        ActionId id = 0;
        Func func;
    };

    // Ticks of delayedExecution come from this juggler.
    ActionsQueue(Callback onComplete, platform::Juggler& juggler);
    ActionsQueue(const ActionsQueue&) = delete;
    ActionsQueue& operator=(const ActionsQueue&) = delete;
    ~ActionsQueue();

    // Steps may return nothing or anything a Value holds; executeAction hands the result back.
    template <typename F>
    ActionId pushAction(F&& f) { return insert(wrap(std::forward<F>(f)), false); }
    template <typename F>
    ActionId unshiftAction(F&& f) { return insert(wrap(std::forward<F>(f)), true); }
    std::optional<Action> popAction();
    std::optional<Action> shiftAction();
    void reverseActions();
    // Empties the queue; the completion callback and an event binding stay.
    void clearActions();

    // Undefined when nothing ran.
    platform::Value executeAction(int index);
    platform::Value executeFirst() { return executeAction(0); }
    platform::Value executeLast() { return executeAction(actionsNo() - 1); }
    platform::Value executeNext() { return executeFirst(); }
    // A callback that executes the next step, for a dialog, tween or delayed call to call when done.
    Callback next() { return [this] { executeNext(); }; }

    void instantExecution(Callback onComplete = {});
    // One step per tick of a timer of seconds; as many ticks as steps are queued now.
    void delayedExecution(double seconds, Callback onComplete = {});
    // The first step now, then one per event of that type on the source.
    void eventExecution(platform::EventDispatcher& source, const std::string& eventType, Callback onComplete = {});

    int actionsNo() const { return static_cast<int>(queue_.size()); }
    ActionId nextAction() const { return nextAction_; }
    ActionId lastCalledAction() const { return lastCalled_; }

    // Drops the steps, the callback, the event binding and the noted steps, and stops the timers
    // of delayedExecution, so no tick reaches a queue that is gone.
    void destroy();

private:
    std::deque<Action> queue_;
    Callback onComplete_;
    ActionId nextAction_ = 0;
    ActionId lastCalled_ = 0;
    ActionId nextId_ = 1;
    uint64_t taken_ = 0;       // steps taken out to run so far
    uint64_t completedAt_ = 0; // the value of taken_ when the completion last ran
    platform::Juggler* juggler_;
    std::vector<std::unique_ptr<platform::Timer>> timers_;
    platform::EventDispatcher* source_ = nullptr;
    std::string eventType_;

    ActionId insert(Func f, bool atHead);
    void unbind();
    template <typename F>
    static Func wrap(F&& f)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
            return [fn = std::forward<F>(f)]() mutable {
                fn();
                return platform::Value();
            };
        else
            return [fn = std::forward<F>(f)]() mutable { return platform::Value(fn()); };
    }
};

} // namespace core
