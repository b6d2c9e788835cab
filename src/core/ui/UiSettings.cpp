#include "core/ui/UiSettings.h"

#include "platform/anim/Juggler.h"

namespace core {

platform::Juggler& UiSettings::tweens() const
{
    if (juggler)
        return *juggler;
    // Nothing advances this one: with no app running, widgets' tweens and deferred layouts wait
    // until their owner goes. Never destroyed, as objects released at exit still ask it.
    static auto* idle = new platform::Juggler;
    return *idle;
}

} // namespace core
