/*
 * Moves an animation in and out of its juggler: play replays and re-adds one that has left, while
 * kill takes it out.
 */
#include "platform/anim/Animatable.h"

#include "platform/anim/Juggler.h"

namespace platform {

Animatable::Animatable(const void* target, std::weak_ptr<const void> guard, bool guarded)
    : target_(target), owner_(target), guard_(std::move(guard)), guarded_(guarded)
{
}

Animatable::~Animatable() = default;

void Animatable::play()
{
    paused_ = false;
    if (!juggler_) {
        onReplay();
        rejoin();
    }
}

// Once home_ has expired there is no juggler to return to, and nothing happens.
void Animatable::rejoin()
{
    if (juggler_)
        return;
    if (auto home = home_.lock())
        (*home)->add(shared_from_this());
}

void Animatable::kill()
{
    ++serial_;
    leaveJuggler();
}

void Animatable::leaveJuggler()
{
    if (juggler_)
        juggler_->detach(*this);
}

} // namespace platform
