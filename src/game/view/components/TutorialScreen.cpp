#include "game/view/components/TutorialScreen.h"

namespace game {

using platform::Value;

bool TutorialScreen::checkBubbles(platform::Point stagePoint) const
{
    if (!bubbles_.isArray())
        return false;
    const double px = stagePoint.x - offset_.x, py = stagePoint.y - offset_.y;
    for (size_t i = 0; i < bubbles_.length(); ++i) {
        const Value b = bubbles_.get(i);
        if (!b.isObject())
            continue;
        const double x = b.get("x").toNumber(), y = b.get("y").toNumber();
        const double w = b.get("width").toNumber(), h = b.get("height").toNumber();
        if (!(px >= x && py >= y && px < x + w && py < y + h))
            continue;
        if (b.get("type").toString() == "ellipse") {
            const double a = w / 2, bb = h / 2;
            const double dx = px - (x + a), dy = py - (y + bb);
            if ((dx * dx) / (a * a) + (dy * dy) / (bb * bb) > 1)
                continue;
        }
        return true;
    }
    return false;
}

platform::DisplayObject* TutorialScreen::hitTest(platform::Point local)
{
    if (!visible() || !touchable() || isDisposed())
        return nullptr;
    if (bubbles_.isArray() && bubbles_.length() > 0 && checkBubbles(localToGlobal(local)))
        return nullptr;
    // The whole stage is blocked, whatever the dimming's size.
    return this;
}

void TutorialScreen::dispose()
{
    bubbles_ = Value::null();
    offset_ = {};
    Image::dispose();
}

} // namespace game
