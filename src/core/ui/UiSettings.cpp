#include "core/ui/UiSettings.h"

#include "platform/anim/Juggler.h"

namespace core {

namespace {
const UiSettings* installed = nullptr;
}

platform::Juggler& UiSettings::tweens() const { return juggler ? *juggler : platform::Juggler::main(); }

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
