/*
 * Answers questions about the machine through uname, SDL and the Linux network tables. Each call
 * asks the system afresh, and a failed query gives a fallback (the plain system name, 0 or an
 * empty list) instead of an error. networkInterfaces joins two sources, if_nameindex for the names
 * and sysfs for the addresses.
 */
#include "platform/device/DesktopDeviceEnvironment.h"

#include <SDL.h>

#include <net/if.h>
#include <sys/utsname.h>

namespace platform {

std::string DesktopDeviceEnvironment::osDescription() const
{
    utsname u{};
    if (uname(&u) != 0)
        return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

double DesktopDeviceEnvironment::screenDpi() const
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) != 0)
        return 0;
    return ddpi > 0 ? ddpi : 0;
}

std::vector<DeviceEnvironment::NetworkInterface> DesktopDeviceEnvironment::networkInterfaces() const
{
    std::vector<NetworkInterface> out;
    struct if_nameindex* list = if_nameindex();
    if (!list)
        return out;
    // The array ends with an entry whose index is 0 and whose name is null.
    for (struct if_nameindex* i = list; i->if_index != 0 && i->if_name; ++i) {
        NetworkInterface ni;
        ni.name = i->if_name;
        if (auto text = readTextFile("/sys/class/net/" + ni.name + "/address")) {
            std::string a = *text;
            // The sysfs text ends in a newline, which would otherwise become part of the address.
            while (!a.empty() && (a.back() == '\n' || a.back() == '\r' || a.back() == ' '))
                a.pop_back();
            ni.hardwareAddress = a;
        }
        out.push_back(std::move(ni));
    }
    if_freenameindex(list);
    return out;
}

} // namespace platform
