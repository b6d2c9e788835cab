#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the app may ask of the machine it runs on: whether it is a phone or tablet (with its
// device bridge), the OS description, the screen's density, the network interfaces' hardware
// addresses and text files of the device's file system.
class DeviceEnvironment {
public:
    struct NetworkInterface {
        std::string name;
        // As the system gives it; empty when the interface has none.
        std::string hardwareAddress;
    };

    virtual ~DeviceEnvironment() = default;

    // False on a desktop: the game then runs in simulator mode whatever the OS is called.
    virtual bool isDevice() const = 0;
    virtual std::string osDescription() const = 0;
    // Dots per inch; 0 when the system does not know.
    virtual double screenDpi() const = 0;
    // In the order the system lists them.
    virtual std::vector<NetworkInterface> networkInterfaces() const = 0;
    // The whole file as text; nothing when it is missing or cannot be read.
    virtual std::optional<std::string> readTextFile(const std::string& path) const;

    // The one in use: the desktop's unless another was installed.
    static DeviceEnvironment& current();
    // Null puts the desktop's back.
    static void setCurrent(std::shared_ptr<DeviceEnvironment> environment);
};

} // namespace platform
