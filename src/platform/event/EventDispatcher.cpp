/*
 * Keeps listeners per event type and calls them synchronously, in the order they were added.
 * Removal only marks an entry; compact() erases marked entries once no dispatch is running, so the
 * indexes used by invokeListeners stay valid while handlers add and remove listeners or dispatch
 * again. dispatchEvent sets the target and then runs this object's own listeners.
 */
#include "platform/event/EventDispatcher.h"

#include <algorithm>

namespace platform {

// A dispatch in progress holds its own reference to this flag and can read it after the object is
// gone.
EventDispatcher::~EventDispatcher() { *alive_ = false; }

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type, Handler handler, const void* owner)
{
    ListenerId id = nextId_++;
    listeners_[type].push_back(Listener{id, owner, std::make_shared<Handler>(std::move(handler))});
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id)
{
    for (auto& [type, list] : listeners_)
        for (auto& l : list)
            if (l.id == id && !l.removed) {
                l.removed = true;
                needsCompaction_ = true;
            }
    if (dispatchDepth_ == 0)
        compact();
}

void EventDispatcher::removeEventListener(const std::string& type, const void* owner)
{
    auto it = listeners_.find(type);
    if (it == listeners_.end())
        return;
    for (auto& l : it->second)
        if (l.owner == owner && !l.removed) {
            l.removed = true;
            needsCompaction_ = true;
        }
    if (dispatchDepth_ == 0)
        compact();
}

void EventDispatcher::removeListenersOf(const void* owner)
{
    for (auto& [type, list] : listeners_)
        for (auto& l : list)
            if (l.owner == owner && !l.removed) {
                l.removed = true;
                needsCompaction_ = true;
            }
    if (dispatchDepth_ == 0)
        compact();
}

void EventDispatcher::removeEventListeners(const std::string& type)
{
    auto it = listeners_.find(type);
    if (it == listeners_.end())
        return;
    for (auto& l : it->second)
        l.removed = true;
    needsCompaction_ = true;
    if (dispatchDepth_ == 0)
        compact();
}

void EventDispatcher::removeAllEventListeners()
{
    for (auto& [type, list] : listeners_)
        for (auto& l : list)
            l.removed = true;
    needsCompaction_ = true;
    if (dispatchDepth_ == 0)
        compact();
}

bool EventDispatcher::hasEventListener(const std::string& type) const
{
    auto it = listeners_.find(type);
    if (it == listeners_.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(), [](const Listener& l) { return !l.removed; });
}

bool EventDispatcher::hasEventListener(const std::string& type, const void* owner) const
{
    auto it = listeners_.find(type);
    if (it == listeners_.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [owner](const Listener& l) { return !l.removed && l.owner == owner; });
}

void EventDispatcher::compact()
{
    if (!needsCompaction_)
        return;
    for (auto it = listeners_.begin(); it != listeners_.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](const Listener& l) { return l.removed; }), list.end());
        // Types without listeners lose their map entry; erase returns the next iterator, which
        // keeps the walk valid.
        it = list.empty() ? listeners_.erase(it) : std::next(it);
    }
    needsCompaction_ = false;
}

void EventDispatcher::invokeListeners(Event& event)
{
    auto it = listeners_.find(event.type());
    if (it == listeners_.end())
        return;
    setCurrentTarget(event, this);
    // Only those present when the dispatch began run; ids grow, so later ones are skipped.
    const ListenerId limit = nextId_;
    // A local copy, because alive_ itself goes away with the object.
    std::shared_ptr<bool> alive = alive_;
    ++dispatchDepth_;
    for (size_t i = 0;; ++i) {
        // Looked up again on each pass: a handler may add a type, and the rehash would invalidate
        // an iterator.
        auto found = listeners_.find(event.type());
        if (found == listeners_.end() || i >= found->second.size())
            break;
        Listener& l = found->second[i];
        // If nextId_ was 5 at the start, a listener added by a handler gets id 5 and is skipped in
        // this run.
        if (l.removed || l.id >= limit)
            continue;
        // Adding a listener can reallocate the vector, so l must not be used once the handler has
        // run.
        std::shared_ptr<Handler> h = l.handler;
        (*h)(event);
        if (!*alive)
            return; // the dispatcher was destroyed by its own listener
        // stopPropagation alone does not end this loop; the remaining listeners here still run.
        if (event.isImmediatePropagationStopped())
            break;
    }
    --dispatchDepth_;
    // In a nested dispatch the depth is still above zero here, so the outermost one does the
    // erasing.
    if (dispatchDepth_ == 0)
        compact();
}

bool EventDispatcher::dispatchEvent(Event& event)
{
    setTarget(event, this);
    invokeListeners(event);
    // Also false after stopImmediatePropagation, which sets both flags.
    return !event.isPropagationStopped();
}

bool EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles)
{
    Event e(type, bubbles);
    return dispatchEvent(e);
}

} // namespace platform
