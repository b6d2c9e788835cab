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
    std::vector<spArmature> step = armatures_;
    for (auto& a : step)
        if (contains(a.get()))
            a->advanceTime(dt);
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
