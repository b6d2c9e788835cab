#include "core/ui/DrawHold.h"

#include "platform/anim/Juggler.h"

namespace core {

DrawHold::~DrawHold()
{
    if (call_)
        call_->cancel();
}

void DrawHold::start(platform::Juggler& juggler, std::function<void()> released)
{
    end();
    holding_ = true;
    released_ = std::move(released);
    // Made within a frame, a call of no delay runs at the next one.
    call_ = juggler.delayCall(this, 0, [this] { end(); });
}

void DrawHold::end()
{
    if (call_) {
        call_->cancel();
        call_.reset();
    }
    if (!holding_)
        return;
    holding_ = false;
    if (auto released = std::move(released_))
        released();
}

} // namespace core
