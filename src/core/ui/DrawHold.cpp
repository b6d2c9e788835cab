#include "core/ui/DrawHold.h"

#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/Stage.h"

namespace core {

DrawHold::~DrawHold() { stopWaiting(); }

void DrawHold::start(platform::Juggler& juggler, platform::Stage* stage, std::function<void()> released)
{
    end();
    holding_ = true;
    released_ = std::move(released);
    // Made within an advance, a call of no delay runs at the next one; made outside, at the next
    // one too, which on a stage may still be this frame's.
    const bool secondAdvance = stage && !juggler.advancing();
    call_ = juggler.delayCall(this, 0, [this, &juggler, secondAdvance] {
        if (secondAdvance)
            call_ = juggler.delayCall(this, 0, [this] { end(); });
        else
            end();
    });
    if (!stage)
        return;
    stage_ = stage->weak_from_this();
    const unsigned long held = stage->frameDrawnNext();
    stage->addEventListener(
        platform::DisplayEvents::ENTER_FRAME,
        [this, stage, held](platform::Event&) {
            if (stage->frameDrawnNext() > held)
                end();
        },
        this);
}

void DrawHold::stopWaiting()
{
    if (call_) {
        call_->cancel();
        call_.reset();
    }
    if (auto stage = stage_.lock())
        stage->removeEventListener(platform::DisplayEvents::ENTER_FRAME, this);
    stage_.reset();
}

void DrawHold::end()
{
    stopWaiting();
    if (!holding_)
        return;
    holding_ = false;
    if (auto released = std::move(released_))
        released();
}

} // namespace core
