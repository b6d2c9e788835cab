#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform {

// The device and network status bridge: whether the network is reachable, with a notice on each
// change, and the device details the bridge knows.
class DeviceStatus {
public:
    using Listener = std::function<void(bool reachable)>;

    virtual ~DeviceStatus() = default;

    virtual bool reachable() const = 0;
    // Empty where the bridge does not tell.
    virtual std::string manufacturer() const = 0;

    // One listener per owner; a second call replaces the first.
    void addReachabilityListener(const void* owner, Listener listener) { listeners_[owner] = std::move(listener); }
    void removeReachabilityListener(const void* owner) { listeners_.erase(owner); }

protected:
    void notifyReachability(bool reachable);

private:
    std::map<const void*, Listener> listeners_;
};

} // namespace platform
