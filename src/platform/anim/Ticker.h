#pragma once

#include "platform/anim/Animatable.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace platform {

class Ticker;
using TickerPtr = std::shared_ptr<Ticker>;

// A function called on every advance with the time passed: how frame clips and the armature
// clock run on the one clock. Not a tween: the tweens-of-a-target calls leave it alone; its
// owner's disposal ends it like anything else.
class Ticker : public Animatable {
public:
    using Callback = std::function<void(double dt)>;

    template <typename T>
    static TickerPtr create(const std::shared_ptr<T>& owner, Callback fn)
    {
        return TickerPtr(new Ticker(owner.get(), std::static_pointer_cast<const void>(owner), true, std::move(fn)));
    }
    template <typename T>
        requires PlainTarget<T>
    static TickerPtr create(T& owner, Callback fn)
    {
        return TickerPtr(new Ticker(&owner, {}, false, std::move(fn)));
    }

    bool isTween() const override { return false; }
    void complete() override { kill(); }

protected:
    Ticker(const void* owner, std::weak_ptr<const void> guard, bool guarded, Callback fn)
        : Animatable(owner, std::move(guard), guarded), fn_(std::move(fn))
    {
    }
    void advance(double dt) override;

private:
    Callback fn_;
};

} // namespace platform
