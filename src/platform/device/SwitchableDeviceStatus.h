#pragma once

#include "platform/device/DeviceStatus.h"

#include <string>

namespace platform {

// The desktop's device bridge: reachability is a switch, so the offline road can be run on a
// desktop. The environment value WORDGAME_NETWORK=off starts it unreachable.
class SwitchableDeviceStatus : public DeviceStatus {
public:
    explicit SwitchableDeviceStatus(bool reachable = true, std::string manufacturer = {});
    // Reachable unless the environment says "off".
    static bool reachableFromEnvironment();

    bool reachable() const override { return reachable_; }
    std::string manufacturer() const override { return manufacturer_; }

    // Notifies the listeners when the state changes.
    void setReachable(bool reachable);

private:
    bool reachable_;
    std::string manufacturer_;
};

} // namespace platform
