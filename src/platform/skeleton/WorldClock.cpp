#include "platform/skeleton/WorldClock.h"

#include <algorithm>

namespace platform {

void WorldClock::add(const spArmature& armature)
{
    if (armature && !contains(armature.get()))
        armatures_.push_back(armature);
}

void WorldClock::remove(const Armature* armature)
{
    armatures_.erase(std::remove_if(armatures_.begin(), armatures_.end(),
                                    [armature](const spArmature& a) { return a.get() == armature; }),
                     armatures_.end());
}

bool WorldClock::contains(const Armature* armature) const
{
    return std::any_of(armatures_.begin(), armatures_.end(),
                       [armature](const spArmature& a) { return a.get() == armature; });
}

void WorldClock::advanceTime(double dt)
{
    // The copy lives in a kept buffer, so a steady frame allocates nothing; a nested advance
    // finds the buffer taken and makes its own.
    std::vector<spArmature> step;
    step.swap(scratch_);
    step.assign(armatures_.begin(), armatures_.end());
    for (auto& a : step)
        if (contains(a.get()))
            a->advanceTime(dt);
    step.clear();
    if (scratch_.capacity() < step.capacity())
        scratch_.swap(step);
}

void WorldClock::attach(Juggler& juggler)
{
    detach();
    ticker_ = juggler.onEachFrame(*this, [this](double dt) { advanceTime(dt); });
}

void WorldClock::detach()
{
    if (ticker_)
        ticker_->kill();
    ticker_.reset();
}

} // namespace platform
