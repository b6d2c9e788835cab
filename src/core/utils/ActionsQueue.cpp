/*
 * Keeps a list of functions and runs them at once, on a timer or on each arrival of an event. A
 * step leaves the queue before it is called, so it may itself add, remove or run others. When the
 * last one has run, executeAction() calls the completion and drops the event binding.
 */
#include "core/utils/ActionsQueue.h"

#include "platform/anim/Juggler.h"
#include "platform/anim/Timer.h"

#include <algorithm>

namespace core {

ActionsQueue::ActionsQueue(Callback onComplete, platform::Juggler& juggler)
    : onComplete_(std::move(onComplete)), juggler_(&juggler)
{
}

ActionsQueue::~ActionsQueue() { destroy(); }

ActionsQueue::ActionId ActionsQueue::insert(Func f, bool atHead)
{
    Action a{nextId_++, std::move(f)};
    // Ids come from a running count, not from positions, so they hold when the queue is reversed
    // or gets a new head.
    const ActionId id = a.id;
    if (atHead)
        queue_.push_front(std::move(a));
    else
        queue_.push_back(std::move(a));
    return id;
}

// Hands the step over without running it, so taking the last one this way calls no completion.
std::optional<ActionsQueue::Action> ActionsQueue::popAction()
{
    if (queue_.empty())
        return std::nullopt;
    Action a = std::move(queue_.back());
    queue_.pop_back();
    return a;
}

std::optional<ActionsQueue::Action> ActionsQueue::shiftAction()
{
    if (queue_.empty())
        return std::nullopt;
    Action a = std::move(queue_.front());
    queue_.pop_front();
    return a;
}

void ActionsQueue::reverseActions() { std::reverse(queue_.begin(), queue_.end()); }

void ActionsQueue::clearActions() { queue_.clear(); }

platform::Value ActionsQueue::executeAction(int index)
{
    if (queue_.empty())
        return {};
    std::optional<Action> taken;
    if (index >= 0 && index < actionsNo()) {
        taken = std::move(queue_[static_cast<size_t>(index)]);
        queue_.erase(queue_.begin() + index);
    }
    // An index out of range runs nothing, but this is still brought up to date.
    nextAction_ = queue_.empty() ? 0 : queue_.front().id;
    if (!taken)
        return {};
    lastCalled_ = taken->id;
    const uint64_t mine = ++taken_;
    platform::Value result = taken->func ? taken->func() : platform::Value();
    // A step that ran the last one from inside itself finds the completion already called.
    if (queue_.empty() && completedAt_ < mine) {
        completedAt_ = taken_;
        if (onComplete_) {
            Callback cb = onComplete_; // the callback may destroy the queue
            cb();
        }
        unbind();
    }
    return result;
}

void ActionsQueue::instantExecution(Callback onComplete)
{
    if (onComplete)
        onComplete_ = std::move(onComplete);
    // Steps added by a running step are run too.
    while (!queue_.empty())
        executeFirst();
}

void ActionsQueue::delayedExecution(double seconds, Callback onComplete)
{
    if (onComplete)
        onComplete_ = std::move(onComplete);
    std::erase_if(timers_, [](const std::unique_ptr<platform::Timer>& t) { return !t->running(); });
    // Ticks are counted now, so steps added later get none from this timer.
    const int ticks = actionsNo();
    if (ticks == 0)
        return; // a timer of no ticks would tick for ever
    auto timer = std::make_unique<platform::Timer>(*juggler_, seconds * 1000.0, ticks, this);
    timer->onTimer([this] { executeFirst(); });
    timer->start();
    timers_.push_back(std::move(timer));
}

void ActionsQueue::eventExecution(platform::EventDispatcher& source, const std::string& eventType, Callback onComplete)
{
    if (onComplete)
        onComplete_ = std::move(onComplete);
    unbind();
    source_ = &source;
    eventType_ = eventType;
    // Listens before the first step runs, so that if it is also the last, the completion finds the
    // binding and removes it. The source is held by raw pointer and must outlive the binding.
    source.addEventListener(eventType, [this](platform::Event&) { executeNext(); }, this);
    executeFirst();
}

void ActionsQueue::unbind()
{
    if (source_) {
        source_->removeEventListener(eventType_, this);
        source_ = nullptr;
        eventType_.clear();
    }
}

void ActionsQueue::destroy()
{
    queue_.clear();
    onComplete_ = nullptr;
    unbind();
    nextAction_ = 0;
    lastCalled_ = 0;
    for (auto& t : timers_)
        t->stop();
    timers_.clear();
}

} // namespace core
