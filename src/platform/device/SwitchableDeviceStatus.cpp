/*
 * Stores a new reachability before notifying, so a listener that calls reachable() from its
 * handler gets the new value; setting the same value again notifies nobody.
 */
#include "platform/device/SwitchableDeviceStatus.h"

#include <cstdlib>
#include <cstring>

namespace platform {

SwitchableDeviceStatus::SwitchableDeviceStatus(bool reachable, std::string manufacturer)
    : reachable_(reachable), manufacturer_(std::move(manufacturer))
{
}

bool SwitchableDeviceStatus::reachableFromEnvironment()
{
    const char* v = std::getenv("WORDGAME_NETWORK");
    // The match is exact: unset, empty or "OFF" all count as reachable.
    return !(v && std::strcmp(v, "off") == 0);
}

void SwitchableDeviceStatus::setReachable(bool reachable)
{
    if (reachable == reachable_)
        return;
    reachable_ = reachable;
    notifyReachability(reachable);
}

} // namespace platform
