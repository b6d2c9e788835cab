#include "platform/device/DeviceStatus.h"

#include <vector>

namespace platform {

void DeviceStatus::notifyReachability(bool reachable)
{
    // A listener may add or remove listeners while it runs.
    std::vector<Listener> copy;
    copy.reserve(listeners_.size());
    for (auto& [owner, fn] : listeners_)
        copy.push_back(fn);
    for (auto& fn : copy)
        if (fn)
            fn(reachable);
}

} // namespace platform
