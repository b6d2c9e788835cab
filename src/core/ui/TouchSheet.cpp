/*
 * Moves and scales one content object under a viewport in answer to touches, the wheel and direct
 * calls. Input handlers work out a new top-left corner for the content, pass it through clamp()
 * and write it back with setCorner(), or hand it to moveTo() when it should glide there. Zooming
 * shifts the content's pivot to the point under the fingers or pointer, so positions are compared
 * as corners, which do not depend on the pivot. The change event that follows a move also triggers
 * the rounding of the content's coordinates.
 */
#include "core/ui/TouchSheet.h"

#include "core/ui/LayoutSettings.h"
#include "core/ui/UiSettings.h"

#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/MouseWheelEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>
#include <cmath>

namespace core {

using platform::DisplayObject;
using platform::Point;
using platform::Rectangle;

// These four are read at each call, so newly installed layout settings reach sheets that already
// exist.
bool TouchSheet::ROUND_COORDINATES() { return LayoutSettings::current().sheetRounds; }
double TouchSheet::THROW_INERTIA_DELAY() { return LayoutSettings::current().throwInertiaDelay; }
float TouchSheet::MIN_DRAG_DISTANCE() { return LayoutSettings::current().minDragDistance; }
float TouchSheet::MIN_THROW_DISTANCE() { return LayoutSettings::current().minThrowDistance; }

TouchSheet::TouchSheet(platform::spDisplayObject content, const Rectangle& viewport, int scrollerTolerance,
                       double zoomTolerance, bool clip)
    : content_(std::move(content)), viewport_(viewport), scrollerTolerance_(scrollerTolerance),
      zoomTolerance_(zoomTolerance), clip_(clip)
{
    if (content_)
        addChild(content_);
    if (clip_)
        setClipRect(viewport_);
    // First of the listeners, so every other one sees rounded coordinates.
    addEventListener(CHANGE, [this](platform::Event&) { roundContent(); }, this);
    on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, this, [this](platform::TouchEvent& e) { onTouch(e); });
    // Wheel events are taken from the stage, which is known only while the sheet is on one, so the
    // listener comes and goes with it.
    addEventListener(platform::DisplayEvents::ADDED_TO_STAGE, [this](platform::Event&) { followWheel(true); }, this);
    addEventListener(platform::DisplayEvents::REMOVED_FROM_STAGE, [this](platform::Event&) { followWheel(false); },
                     this);
}

TouchSheet::~TouchSheet()
{
    // The wheel listener and the tween callbacks hold a raw this, so both must be gone before the
    // sheet is, even if dispose() was not called.
    followWheel(false);
    platform::Juggler::disposeOwner(this);
}

void TouchSheet::dispose()
{
    followWheel(false);
    removeListenersOf(this);
    platform::Juggler::disposeOwner(this);
    Sprite::dispose();
    content_.reset();
}

void TouchSheet::followWheel(bool on)
{
    // The old stage is let go first, so a repeated call does not listen twice.
    if (auto old = wheelStage_.lock())
        old->removeEventListener(platform::MouseWheelEvent::MOUSE_WHEEL, this);
    wheelStage_.reset();
    if (!on)
        return;
    if (platform::Stage* s = stage()) {
        // Held weakly: the stage does not keep the sheet, the sheet does not keep the stage.
        wheelStage_ = std::static_pointer_cast<platform::Stage>(s->shared_from_this());
        s->addEventListener(platform::MouseWheelEvent::MOUSE_WHEEL, [this](platform::Event& e) { onWheel(e); }, this);
    }
}

void TouchSheet::sendChange()
{
    platform::Event e(CHANGE);
    dispatchEvent(e);
}

void TouchSheet::roundContent()
{
    if (ROUND_COORDINATES() && content_)
        content_->setPosition(std::round(content_->x()), std::round(content_->y()));
}

Point TouchSheet::corner() const
{
    if (!content_)
        return {};
    // The position marks where the pivot lies, so the corner is the position less the scaled
    // pivot: x 150 with pivot 50 and scale 2 gives 50. setCorner() is the inverse.
    return {content_->x() - content_->pivotX() * content_->scaleX(),
            content_->y() - content_->pivotY() * content_->scaleY()};
}

void TouchSheet::setCorner(Point p)
{
    if (!content_)
        return;
    content_->setPosition(p.x + content_->pivotX() * content_->scaleX(), p.y + content_->pivotY() * content_->scaleY());
}

Rectangle TouchSheet::contentRect() const
{
    if (!content_)
        return {};
    Point c = corner();
    return {c.x, c.y, content_->width(), content_->height()};
}

// Expects t to be zero or more, as std::clamp needs its lower bound not above the upper one. With
// a viewport from 0 to 100 and t 10, content 50 wide may start from -10 to 10, and content 300
// wide from -210 to 10. For larger content the two edge checks cannot both apply, so their order
// does not matter.
Rectangle TouchSheet::clamp(Rectangle r, float t) const
{
    // Content no larger than the viewport along an axis keeps to its start (a short list stays
    // under its heading); larger content may not bare more than the tolerance at either edge.
    auto axis = [t](float& pos, float size, float start, float end) {
        if (size <= end - start) {
            pos = std::clamp(pos, start - t, start + t);
            return;
        }
        if (pos > start + t)
            pos = start + t;
        if (pos + size < end - t)
            pos = end - t - size;
    };
    axis(r.x, r.width, viewport_.left(), viewport_.right());
    axis(r.y, r.height, viewport_.top(), viewport_.bottom());
    return r;
}

bool TouchSheet::isTweening() const { return moveTween_ && moveTween_->isActive(); }

void TouchSheet::moveTo(Point target, bool rounded, bool changeAtEnd)
{
    if (!content_)
        return;
    auto& j = UiSettings::current().tweens();
    // Two tweens on the same x and y would fight, so the earlier one is ended first.
    if (moveTween_)
        moveTween_->kill();
    DisplayObject& c = *content_;
    // The target is a corner, but the tween drives the position, so the scaled pivot is added once
    // here. It has to stay the same while the tween runs, which is one reason onWheel() ignores
    // the wheel until then.
    const float px = c.pivotX() * c.scaleX(), py = c.pivotY() * c.scaleY();
    moveTween_ = j.tween(content_, THROW_INERTIA_DELAY());
    moveTween_->setOwner(this);
    moveTween_->to(platform::property<&DisplayObject::x, &DisplayObject::setX>(c), target.x + px)
        .to(platform::property<&DisplayObject::y, &DisplayObject::setY>(c), target.y + py);
    if (rounded)
        moveTween_->onUpdate([this] { roundContent(); });
    // No change event is sent along the way, only at the end; rounding each step therefore needs
    // its own callback above.
    if (changeAtEnd)
        moveTween_->onComplete([this] { sendChange(); });
}

void TouchSheet::onTouch(platform::TouchEvent& e)
{
    if (!enabled_ || !content_)
        return;
    auto touches = e.getTouches(this);
    // Three or more touches are ignored.
    if (touches.size() == 1)
        oneFinger(e);
    else if (touches.size() == 2)
        twoFingers(e);
}

void TouchSheet::oneFinger(const platform::TouchEvent& e)
{
    const platform::Touch& touch = *e.getTouches(this).front();
    const float t = static_cast<float>(scrollerTolerance_);
    switch (touch.phase) {
    case platform::TouchPhase::Began:
        dragging_ = false;
        dragStart_ = touch.getLocation(this);
        startPosition_ = corner();
        break;
    case platform::TouchPhase::Moved: {
        if (!dragStart_)
            break;
        // The offset is taken from where the finger went down, not from the last move, so movement
        // lost to clamping does not add up and the content meets the finger again on the way back.
        Point offset = touch.getLocation(this) - *dragStart_;
        // Once past the threshold, dragging_ stays set until the next touch begins, so a finger
        // returning to its start still drags.
        if (offset.length() > MIN_DRAG_DISTANCE())
            dragging_ = true;
        if (!dragging_)
            break;
        lastMovement_ = touch.getMovement(this);
        Rectangle r = contentRect();
        r.x = startPosition_.x + offset.x;
        r.y = startPosition_.y + offset.y;
        // A drag may overshoot by twice the tolerance; the release below clamps to one, which
        // makes the content spring back.
        r = clamp(r, 2 * t);
        setCorner({r.x, r.y});
        sendChange();
        break;
    }
    case platform::TouchPhase::Ended: {
        Rectangle r = contentRect();
        // A quick release carries the content on by ten times the last movement: a final step of 8
        // throws it 80 further, before clamping.
        if (lastMovement_ && lastMovement_->length() > MIN_THROW_DISTANCE()) {
            r.x += 10 * lastMovement_->x;
            r.y += 10 * lastMovement_->y;
        }
        lastMovement_.reset();
        r = clamp(r, t);
        Point target(r.x, r.y);
        // Only a way longer than 10 is worth a tween; a shorter one is jumped at once.
        if (Point::distance(target, corner()) > 10) {
            moveTo(target, ROUND_COORDINATES(), true);
        } else {
            setCorner(target);
            sendChange();
        }
        break;
    }
    default:
        break;
    }
}

void TouchSheet::twoFingers(const platform::TouchEvent& e)
{
    if (lockZoom_)
        return;
    auto touches = e.getTouches(this);
    const platform::Touch& a = *touches[0];
    const platform::Touch& b = *touches[1];
    const float t = static_cast<float>(scrollerTolerance_);
    DisplayObject& c = *content_;

    // Read in the content's own space before its pivot and position change, since both alter that
    // conversion. Putting the old midpoint under the new one makes the content follow the fingers.
    Point prevA = a.getPreviousLocation(&c), prevB = b.getPreviousLocation(&c);
    Point nowA = a.getLocation(this), nowB = b.getLocation(this);
    c.setPivot((prevA.x + prevB.x) / 2, (prevA.y + prevB.y) / 2);
    c.setPosition((nowA.x + nowB.x) / 2, (nowA.y + nowB.y) / 2);
    Rectangle r = clamp(contentRect(), t);
    setCorner({r.x, r.y});

    const float before = Point::distance(a.getPreviousLocation(this), b.getPreviousLocation(this));
    const float after = Point::distance(nowA, nowB);
    // Fingers that started on one spot give no ratio to zoom by.
    const float ratio = before > 0 ? after / before : 1.0f;
    // Only a tenth of the finger ratio is applied per event, which damps the zoom: fingers moving
    // 1.5 times as far apart scale by 1.05.
    c.setScale(c.scaleX() * (0.9f + 0.1f * ratio));
    applyZoomLimits();
    r = clamp(contentRect(), t);
    setCorner({r.x, r.y});
    sendChange();
}

void TouchSheet::onWheel(platform::Event& ev)
{
    auto* e = dynamic_cast<platform::MouseWheelEvent*>(&ev);
    if (!e || !enabled_ || !content_ || isTweening() || lockZoom_)
        return;
    platform::Stage* s = stage();
    if (!s)
        return;
    // Something else may lie over the sheet, so the topmost object at the pointer must be the
    // sheet or inside it.
    DisplayObject* under = s->hitTest({e->stageX(), e->stageY()});
    if (!under || !(under == this || contains(under)))
        return;
    // A wheel zoom makes the start position of a drag in progress stale; clearing it stops that
    // drag until a new touch begins.
    dragStart_.reset();
    Point local = globalToLocal({e->stageX(), e->stageY()});
    if (!hitTest(local))
        return;
    DisplayObject& c = *content_;
    // Pivot and position are both set to the spot under the pointer, so that spot stays put while
    // the scale changes. A delta of 10 scales by 1.1, one of -10 by 0.9.
    Point inContent = c.globalToLocal({e->stageX(), e->stageY()});
    c.setPivot(inContent.x, inContent.y);
    c.setPosition(local.x, local.y);
    c.setScale(c.scaleX() * (1 + e->delta() / 100));
    applyZoomLimits();
    Rectangle r = clamp(contentRect(), static_cast<float>(scrollerTolerance_));
    setCorner({r.x, r.y});
    sendChange();
}

// Limits the shorter side of the content and copies its scale to the other, which keeps the
// proportions. The lower limit comes last and wins: with both tolerances 0, content 100 wide and
// 200 high in a viewport 400 wide is first capped at scale 1, then widened to 400, scale 4.
void TouchSheet::applyZoomLimits()
{
    DisplayObject& c = *content_;
    const float z = static_cast<float>(zoomTolerance_), t = static_cast<float>(scrollerTolerance_);
    if (c.height() > c.width()) {
        if (c.scaleX() > 1 + z)
            c.setScaleX(1 + z);
        const float least = viewport_.width - 2 * t - z * c.width();
        if (c.width() < least)
            c.setWidth(least);
        c.setScaleY(c.scaleX());
    } else {
        if (c.scaleY() > 1 + z)
            c.setScaleY(1 + z);
        const float least = viewport_.height - 2 * t - z * c.height();
        if (c.height() < least)
            c.setHeight(least);
        c.setScaleX(c.scaleY());
    }
}

void TouchSheet::scroll(Point offset, bool animate)
{
    if (!enabled_ || !content_)
        return;
    Rectangle r = contentRect();
    r.x += offset.x;
    r.y += offset.y;
    r = clamp(r, 2.0f * scrollerTolerance_);
    if (animate)
        moveTo({r.x, r.y}, false, true);
    else
        setCorner({r.x, r.y});
}

void TouchSheet::autoZoom(Point point, bool animate)
{
    zoomOutAndReset();
    // The reset left the corner at 0, 0, so this offset puts the point in the middle of a viewport
    // that starts at 0: point 300 at scale 0.5 with width 200 gives -50, and the point lands at
    // 100. scroll() then clamps it.
    if (lockZoom_ && content_)
        scroll({-point.x * content_->scaleX() + viewport_.width / 2, -point.y * content_->scaleY() + viewport_.height / 2},
               animate);
    sendChange();
}

void TouchSheet::zoomOutAndReset()
{
    if (!content_)
        return;
    DisplayObject& c = *content_;
    c.setPivot(0, 0);
    // A scale of zero would divide by zero, so it counts as 1.
    const float sx = c.scaleX() != 0 ? c.scaleX() : 1, sy = c.scaleY() != 0 ? c.scaleY() : 1;
    const float naturalW = c.width() / sx, naturalH = c.height() / sy;
    float s = 1;
    // The shorter side is fitted to the viewport: content of 200 by 400 in a viewport of 100 by
    // 100 gets scale 0.5 and stays 200 high, to be scrolled. Content without a size keeps scale 1.
    if (naturalH > naturalW) {
        if (naturalW > 0)
            s = viewport_.width / naturalW;
    } else if (naturalH > 0) {
        s = viewport_.height / naturalH;
    }
    c.setScale(s);
    c.setPosition(0, 0);
    sendChange();
}

Point TouchSheet::scrollPos() const
{
    Rectangle r = contentRect();
    const float spanX = r.width - viewport_.width, spanY = r.height - viewport_.height;
    // Content 300 wide in a viewport 100 wide with its left edge at -50 gives 50 / 200, or 0.25.
    // Within the tolerance the result can leave the range: a left edge at 10 gives -0.05.
    return {spanX > 0 ? (viewport_.left() - r.left()) / spanX : 0.0f,
            spanY > 0 ? (viewport_.top() - r.top()) / spanY : 0.0f};
}

void TouchSheet::setViewport(const Rectangle& viewport)
{
    viewport_ = viewport;
    if (clip_)
        setClipRect(viewport_);
    // The old zoom and scroll position are dropped, and the reset sends the change event.
    zoomOutAndReset();
}

void TouchSheet::setContents(platform::spDisplayObject content)
{
    // The content may have been given another parent meanwhile, and is then left there.
    if (content_ && content_->parent() == this)
        removeChild(content_.get());
    content_ = std::move(content);
    if (content_)
        addChild(content_);
}

} // namespace core
