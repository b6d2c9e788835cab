/*
 * Holds the environment in use in one static pointer, which current and setCurrent share and which
 * starts as the desktop's on first use, and reads whole files for it.
 */
#include "platform/device/DeviceEnvironment.h"

#include "platform/device/DesktopDeviceEnvironment.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {
std::shared_ptr<DeviceEnvironment>& installed()
{
    static std::shared_ptr<DeviceEnvironment> env = std::make_shared<DesktopDeviceEnvironment>();
    return env;
}
} // namespace

std::optional<std::string> DeviceEnvironment::readTextFile(const std::string& path) const
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

// The reference is good only while this environment stays installed or someone else owns it.
DeviceEnvironment& DeviceEnvironment::current() { return *installed(); }

void DeviceEnvironment::setCurrent(std::shared_ptr<DeviceEnvironment> environment)
{
    installed() = environment ? std::move(environment) : std::make_shared<DesktopDeviceEnvironment>();
}

} // namespace platform
