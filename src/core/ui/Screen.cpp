/*
 * Supplies what screens share: keeping the start data, asking to go back, showing again after a
 * load and holding back drawing for a frame. Waiting loads refer to the screen weakly, so they do
 * not keep it alive.
 */
#include "core/ui/Screen.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/AssetsManager.h"
#include "core/utils/TimerUtil.h"
#include "platform/display/Stage.h"

namespace core {

void Screen::show(const platform::Value& initObj_) { initObj = initObj_; }

void Screen::close()
{
    ScreenEvent e(ScreenEvent::POP_SCREEN, platform::Value(), false);
    dispatchEvent(e);
}

void Screen::loadThenShow(AssetsManager& assets, platform::Value init, std::function<bool(Screen&)> loaded)
{
    std::weak_ptr<platform::DisplayObject> weak = weak_from_this();
    assets.loadQueue([weak, init = std::move(init), loaded = std::move(loaded)](double progress) {
        // Progress below 1 means the queue is still running.
        if (progress < 1)
            return;
        auto self = std::static_pointer_cast<Screen>(weak.lock());
        if (!self || self->isDisposed() || (loaded && !loaded(*self)))
            return;
        // Shown again outside the loader's callback, which may still be walking its queue.
        TimerUtil::callLater(
            [weak, init] {
                // Checked again, because the screen may have been disposed between the load's end
                // and this call.
                if (auto s = std::static_pointer_cast<Screen>(weak.lock()); s && !s->isDisposed())
                    s->show(init);
            },
            self.get());
    });
}

void Screen::render(platform::Painter& painter)
{
    if (!reveal_.holding())
        platform::Sprite::render(painter);
}

void Screen::revealNextFrame(platform::Juggler& juggler, std::function<void()> shown)
{
    // A reveal still waiting is finished before the new one takes its place.
    reveal_.end();
    platform::Stage* s = stage();
    if (s)
        s->prepareDraw(*this);
    reveal_.start(juggler, s, std::move(shown));
}

void Screen::revealNow() { reveal_.end(); }

} // namespace core
