#include "platform/display/EffectCopies.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"

#include <algorithm>

namespace platform {

namespace {
// What an effect asks of the textures: a grey copy to desaturate, a white one to brighten.
ColorEffect copiesOf(const ColorEffect& e) { return {e.brightness > 0 ? 1.0f : 0.0f, e.saturation < 0 ? -1.0f : 0.0f}; }
} // namespace

void EffectCopies::want(const std::shared_ptr<DisplayObject>& object, const ColorEffect& effect)
{
    const ColorEffect copies = copiesOf(effect);
    if (!object || copies.isNone())
        return;
    // Something new on the stage: its build's frames are no idle ones.
    quiet_ = 0;
    for (const Wanted& w : queue_)
        if (w.effect == copies && w.object.lock() == object)
            return;
    queue_.push_back({object, copies});
}

void EffectCopies::advance(double seconds, bool touched)
{
    if (touched) {
        quiet_ = 0;
        return;
    }
    quiet_ += seconds;
    // Frames' steps add up to the quiet time with a rounding short of it.
    if (quiet_ < QUIET_SECONDS - 1e-9)
        return;
    while (!queue_.empty()) {
        const Wanted w = queue_.front();
        queue_.erase(queue_.begin());
        auto object = w.object.lock();
        if (!object || object->isDisposed() || !object->stage())
            continue;
        prepare(*object, w.effect, scratch_);
        return;
    }
}

void EffectCopies::prepare(DisplayObject& object, const ColorEffect& effect, DrawList& scratch)
{
    // A hidden object is drawn too, since it may be shown and touched later. Far from the edges
    // of a big target, so no clip leaves a part out.
    const ColorEffect keptEffect = object.colorEffect();
    object.setColorEffect(effect);
    constexpr int SIDE = 1 << 15;
    drawAhead(object, Matrix(1, 0, 0, 1, SIDE / 2.0f, SIDE / 2.0f), SIDE, SIDE, scratch);
    object.setColorEffect(keptEffect);
}

void EffectCopies::drawAhead(DisplayObject& object, const Matrix& root, int width, int height, DrawList& scratch)
{
    const float keptAlpha = object.alpha();
    const bool keptVisible = object.visible();
    object.setAlpha(1);
    object.setVisible(true);
    Painter painter(scratch, root, width, height);
    painter.drawObject(object);
    object.setAlpha(keptAlpha);
    object.setVisible(keptVisible);
    scratch.clear();
}

} // namespace platform
