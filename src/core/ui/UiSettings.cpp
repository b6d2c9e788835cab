#include "core/ui/UiSettings.h"

#include "platform/anim/Juggler.h"

namespace core {

namespace {
const UiSettings* installed = nullptr;
}

platform::Juggler& UiSettings::tweens() const
{
    if (juggler)
        return *juggler;
    // Nothing advances this one: with no app running, widgets' tweens and deferred layouts wait
    // until their owner goes. Never destroyed, as objects released at exit still ask it.
    static auto* idle = new platform::Juggler;
    return *idle;
}

const UiSettings& UiSettings::current()
{
    static const UiSettings defaults;
    return installed ? *installed : defaults;
}

UiSettings::Installed::Installed(UiSettings value) : value_(std::move(value)), previous_(installed)
{
    installed = &value_;
}

UiSettings::Installed::~Installed()
{
    if (installed == &value_)
        installed = previous_;
}

} // namespace core
