#pragma once

#include "platform/anim/Juggler.h"
#include "platform/skeleton/Armature.h"

#include <vector>

namespace platform {

// Advances every armature on it by the same step; attached to a juggler, it steps on every
// frame by the time that frame passed.
class WorldClock {
public:
    WorldClock() = default;
    ~WorldClock() { detach(); }
    WorldClock(const WorldClock&) = delete;
    WorldClock& operator=(const WorldClock&) = delete;

    void add(const spArmature& armature);
    void remove(const Armature* armature);
    bool contains(const Armature* armature) const;
    size_t size() const { return armatures_.size(); }
    void clear() { armatures_.clear(); }
    // Armatures added or removed by an event handler during a step take effect from the next.
    void advanceTime(double dt);

    void attach(Juggler& juggler);
    void detach();
    bool isAttached() const { return ticker_ != nullptr; }

private:
    std::vector<spArmature> armatures_;
    std::vector<spArmature> scratch_;
    TickerPtr ticker_;
};

} // namespace platform
