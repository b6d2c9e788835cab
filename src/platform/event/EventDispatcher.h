#pragma once

#include "platform/event/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Synchronous dispatcher. Listeners are keyed by type and owner, so a view can add and remove its
// listeners in one place by naming itself; listeners may be added or removed during a dispatch
// (an added one first runs on the next dispatch, a removed one no longer runs).
class EventDispatcher {
public:
    using Handler = std::function<void(Event&)>;
    using ListenerId = uint64_t;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // owner may be null; it only serves removal by owner.
    ListenerId addEventListener(const std::string& type, Handler handler, const void* owner = nullptr);
    // Typed form: the handler gets the event as E; events of another class are not passed to it.
    template <typename E, typename F>
    ListenerId on(const std::string& type, const void* owner, F&& f)
    {
        return addEventListener(
            type, [fn = std::forward<F>(f)](Event& e) {
                if (auto* te = dynamic_cast<E*>(&e))
                    fn(*te);
            },
            owner);
    }

    void removeEventListener(ListenerId id);
    // Every listener of this owner for the type.
    void removeEventListener(const std::string& type, const void* owner);
    void removeListenersOf(const void* owner);
    void removeEventListeners(const std::string& type);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& type) const;
    bool hasEventListener(const std::string& type, const void* owner) const;

    // Sends the event to this dispatcher's listeners (display objects also bubble it up).
    // Returns false when a listener stopped it.
    virtual bool dispatchEvent(Event& event);
    // Convenience: a plain event of the type.
    bool dispatchEventWith(const std::string& type, bool bubbles = false);

protected:
    // Runs this dispatcher's own listeners with currentTarget set; used by bubbling.
    void invokeListeners(Event& event);
    static void setTarget(Event& e, EventDispatcher* t) { e.target_ = t; }
    static void setCurrentTarget(Event& e, EventDispatcher* t) { e.currentTarget_ = t; }

private:
    struct Listener {
        ListenerId id;
        const void* owner;
        std::shared_ptr<Handler> handler; // shared so a running handler survives its removal
        bool removed = false;
    };
    std::unordered_map<std::string, std::vector<Listener>> listeners_;
    ListenerId nextId_ = 1;
    int dispatchDepth_ = 0;
    bool needsCompaction_ = false;
    // Set to false on destruction so a dispatch in progress notices.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    void compact();
};

} // namespace platform
