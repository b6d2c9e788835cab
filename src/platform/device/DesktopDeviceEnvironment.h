#pragma once

#include "platform/device/DeviceEnvironment.h"

namespace platform {

// A Linux desktop: the kernel's name and release as the OS description, the display's density
// from SDL when its video is running, the interfaces from /sys/class/net.
class DesktopDeviceEnvironment : public DeviceEnvironment {
public:
    bool isDevice() const override { return false; }
    std::string osDescription() const override;
    double screenDpi() const override;
    std::vector<NetworkInterface> networkInterfaces() const override;
};

} // namespace platform
