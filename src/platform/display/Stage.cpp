/*
 * Takes the root of the display tree through each frame. advanceTime sends the enter-frame event
 * to the listeners found at its start and then advances the effect copies; draw builds the list
 * from the children and gives it to the renderer. buildDrawList also notes the frame, view and
 * size it drew with, which prepareDraw needs to draw an object ahead.
 */
#include "platform/display/Stage.h"

#include "platform/display/DisplayEvents.h"
#include "platform/display/Renderer.h"

namespace platform {

Stage::Stage(int width, int height, uint32_t color)
    : width_(width), height_(height), color_(color & 0xFFFFFF), painter_(list_, Matrix(), width, height), touches_(*this)
{
}

void Stage::setStageSize(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    // Stored before the event, so RESIZE listeners already read the new size.
    width_ = width;
    height_ = height;
    dispatchEventWith(DisplayEvents::RESIZE);
}

void Stage::collectFrameTargets(DisplayObject& o)
{
    if (o.isDisposed())
        return;
    // The shared pointer keeps the object alive until the list is cleared, even if a listener
    // drops it. It is null for an object no shared_ptr owns, so the raw pointer is kept beside it.
    if (o.hasEventListener(DisplayEvents::ENTER_FRAME))
        frameTargets_.emplace_back(&o, o.weak_from_this().lock());
    if (auto* c = o.asContainer())
        for (auto& child : c->children())
            collectFrameTargets(*child);
}

void Stage::advanceTime(double seconds)
{
    ++frames_;
    inFrame_ = true;
    struct Leave {
        bool& inFrame;
        ~Leave() { inFrame = false; }
    } leave{inFrame_};
    frameTargets_.clear();
    collectFrameTargets(*this);
    EnterFrameEvent e(seconds);
    // Listeners may change the tree; the list holds everyone who was there at the start.
    for (size_t i = 0; i < frameTargets_.size(); ++i)
        if (!frameTargets_[i].first->isDisposed())
            frameTargets_[i].first->dispatchEvent(e);
    frameTargets_.clear();
    // A press that began and ended between two frames still counts, because presses() then differs
    // from the value last seen.
    const bool touched = touches_.anyPressed() || touches_.presses() != pressesSeen_;
    pressesSeen_ = touches_.presses();
    copies_.advance(seconds, touched);
}

const DrawList& Stage::buildDrawList(const Matrix& view, int targetWidth, int targetHeight)
{
    painter_.reset(view, targetWidth, targetHeight);
    drawnAt_ = static_cast<long>(frames_);
    drawnView_ = view;
    drawnWidth_ = targetWidth;
    drawnHeight_ = targetHeight;
    // The stage's own transform is not applied: the view matrix places it.
    for (auto& c : children()) {
        if (!c->visible() || c->alpha() <= 0 || c->isDisposed())
            continue;
        painter_.drawObject(*c);
    }
    return list_;
}

void Stage::prepareDraw(DisplayObject& object)
{
    // Between the last frame's draw and this one's, frames_ has moved on by at most one.
    if (drawnAt_ + 1 < static_cast<long>(frames_) || object.isDisposed() || object.stage() != this)
        return;
    // Covers the ancestors only; the object's own matrix is not in it.
    const Matrix above = object.parent() ? object.parent()->getTransformationMatrix(this) : Matrix();
    EffectCopies::drawAhead(object, above.concat(drawnView_), drawnWidth_, drawnHeight_, ahead_);
}

Matrix Stage::viewMatrix(const Renderer& renderer) const
{
    int w = 0, h = 0;
    renderer.outputSize(w, h);
    // Each axis scales by itself: an 800 wide stage on a 1600 wide output gets 2. The cast avoids
    // integer division.
    return Matrix(static_cast<float>(w) / width_, 0, 0, static_cast<float>(h) / height_, 0, 0);
}

void Stage::draw(Renderer& renderer)
{
    int w = 0, h = 0;
    renderer.outputSize(w, h);
    buildDrawList(viewMatrix(renderer), w, h);
    renderer.execute(list_, nullptr, 0xFF000000u | color_);
}

DisplayObject* Stage::hitTest(Point local)
{
    if (!visible() || !touchable())
        return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(local))
        return hit;
    // The far edges are outside: at width 800, x = 799.5 hits and 800 does not.
    return (local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_) ? this : nullptr;
}

Rectangle Stage::getBounds(const DisplayObject* targetSpace)
{
    return getTransformationMatrix(targetSpace).transformRect(Rectangle(0, 0, static_cast<float>(width_), static_cast<float>(height_)));
}

} // namespace platform
