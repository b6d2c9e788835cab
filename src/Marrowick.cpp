/*
 * Sets the mobile environment on the host before the base class is built from it.
 */
#include "Marrowick.h"

#include "game/controller/Context.h"

namespace {

game::GameBase::Host registered(game::GameBase::Host host)
{
    host.environment = game::Context::MOBILE_ENVIRONMENT;
    return host;
}

} // namespace

Marrowick::Marrowick(Host host) : GameBase(registered(std::move(host))) {}
