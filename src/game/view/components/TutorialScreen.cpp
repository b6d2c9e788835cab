/*
 * Decides whether the overlay keeps a touch or lets it fall through, by testing its stage point
 * against rectangular and elliptical areas.
 */
#include "game/view/components/TutorialScreen.h"

namespace game {

bool TutorialScreen::checkBubbles(platform::Point stagePoint) const
{
    const double px = stagePoint.x - offset_.x, py = stagePoint.y - offset_.y;
    for (const TutorialBubble& b : bubbles_) {
        const double x = b.x, y = b.y, w = b.width, h = b.height;
        // Left and top edges count as inside, right and bottom do not. Passing this also proves
        // width and height positive, so the ellipse division below cannot meet a zero.
        if (!(px >= x && py >= y && px < x + w && py < y + h))
            continue;
        if (b.isEllipse()) {
            const double a = w / 2, bb = h / 2;
            const double dx = px - (x + a), dy = py - (y + bb);
            // For a 40 by 20 ellipse, a point 10 right and 5 below the centre gives 0.25 + 0.25
            // and passes.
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
    if (!bubbles_.empty() && checkBubbles(localToGlobal(local)))
        return nullptr;
    // The whole stage is blocked, whatever the dimming's size.
    return this;
}

void TutorialScreen::dispose()
{
    bubbles_.clear();
    offset_ = {};
    Image::dispose();
}

} // namespace game
