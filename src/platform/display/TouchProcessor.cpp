/*
 * Keeps the list of current touches and sends a TouchEvent when input changes one. An input call
 * updates its touch first, then dispatch notifies the targets, and the cursor is refreshed after
 * presses, lifts and hovers. A hover entry stays until hoverOut or until a press with the same id
 * takes it over; a press stays until up. Call setTime before the input, as timestamps and tap
 * counting use the last time set.
 */
#include "platform/display/TouchProcessor.h"

#include "platform/display/Stage.h"
#include "platform/display/TouchEvent.h"

#include <algorithm>

namespace platform {

namespace {
// Gives null for an object that no shared_ptr owns, instead of throwing.
std::shared_ptr<DisplayObject> lockOf(DisplayObject* o) { return o ? o->weak_from_this().lock() : nullptr; }
} // namespace

// The pointer leads into the vector, so adding or erasing a touch can invalidate it.
Touch* TouchProcessor::find(int id)
{
    for (auto& t : touches_)
        if (t.id == id)
            return &t;
    return nullptr;
}

bool TouchProcessor::anyPressed() const
{
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return t.phase != TouchPhase::Hover; });
}

// dispatch skips stationary touches when it collects targets, so moving one finger does not by
// itself notify the object under another.
void TouchProcessor::markOthersStationary(int id)
{
    for (auto& t : touches_)
        if (t.id != id && (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved))
            t.phase = TouchPhase::Stationary;
}

// A touch already down moves on (or ends) at x, y: the others hold still for this event.
void TouchProcessor::step(Touch& t, TouchPhase phase, float x, float y)
{
    ++presses_;
    markOthersStationary(t.id);
    t.phase = phase;
    t.previousGlobalX = t.globalX;
    t.previousGlobalY = t.globalY;
    t.globalX = x;
    t.globalY = y;
    t.timestamp = now_;
    dispatch({});
}

void TouchProcessor::down(int id, float x, float y)
{
    // A hovering entry with this id turns into the press. One already pressed is treated as a
    // move, so it gets no second Began.
    Touch* t = find(id);
    if (!t) {
        touches_.push_back(Touch{});
        t = &touches_.back();
        t->id = id;
    } else if (t->phase != TouchPhase::Hover) {
        move(id, x, y);
        return;
    }
    ++presses_;
    markOthersStationary(id);
    t->phase = TouchPhase::Began;
    // Previous and current position start equal, so a new press reports no movement.
    t->previousGlobalX = t->globalX = x;
    t->previousGlobalY = t->globalY = y;
    t->timestamp = now_;
    // The target is chosen only here for a press; step does no hit test, so a drag stays with the
    // object it began on.
    DisplayObject* target = stage_.hitTest({x, y});
    t->targetRef = lockOf(target);
    // Each press is compared with the one just before it. Presses on one spot at 1.0, 1.2 and 1.6
    // seconds count 1, 2 and 1, because the last gap of 0.4 exceeds 0.3. A negative lastTapTime_
    // means there was no press yet.
    bool repeat = lastTapTime_ >= 0 && now_ - lastTapTime_ <= MULTI_TAP_TIME &&
                  Point::distance({x, y}, {lastTapX_, lastTapY_}) <= MULTI_TAP_DISTANCE;
    t->tapCount = repeat ? lastTapCount_ + 1 : 1;
    lastTapTime_ = now_;
    lastTapX_ = x;
    lastTapY_ = y;
    lastTapCount_ = t->tapCount;
    dispatch({});
    updateCursor();
}

void TouchProcessor::move(int id, float x, float y)
{
    Touch* t = find(id);
    if (!t || t->phase == TouchPhase::Hover) {
        hover(id, x, y);
        return;
    }
    if (t->globalX == x && t->globalY == y)
        return;
    step(*t, TouchPhase::Moved, x, y);
}

void TouchProcessor::up(int id, float x, float y)
{
    Touch* t = find(id);
    if (!t || t->phase == TouchPhase::Hover)
        return;
    // The touch is removed only after dispatch, so handlers still find it in its Ended phase.
    step(*t, TouchPhase::Ended, x, y);
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [id](const Touch& e) { return e.id == id; }),
                   touches_.end());
    updateCursor();
}

void TouchProcessor::hover(int id, float x, float y)
{
    Touch* t = find(id);
    // Pressed touches go to move, and move sends the others here, so the two never bounce a call
    // back and forth.
    if (t && t->phase != TouchPhase::Hover) {
        move(id, x, y);
        return;
    }
    if (!t) {
        touches_.push_back(Touch{});
        t = &touches_.back();
        t->id = id;
        t->phase = TouchPhase::Hover;
        t->previousGlobalX = x;
        t->previousGlobalY = y;
    } else {
        t->previousGlobalX = t->globalX;
        t->previousGlobalY = t->globalY;
    }
    t->globalX = x;
    t->globalY = y;
    t->timestamp = now_;
    // The strong reference keeps the previous target alive until dispatch has taken its own.
    auto old = t->targetRef.lock();
    auto now = lockOf(stage_.hitTest({x, y}));
    t->targetRef = now;
    std::vector<DisplayObject*> extra;
    if (old && old != now)
        extra.push_back(old.get()); // it learns the pointer has left
    dispatch(extra);
    updateCursor();
}

void TouchProcessor::hoverOut(int id)
{
    Touch* t = find(id);
    if (!t || t->phase != TouchPhase::Hover)
        return;
    auto old = t->targetRef.lock();
    // Removed before dispatch, so the event no longer holds this touch and the old target can tell
    // that the pointer left.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [id](const Touch& e) { return e.id == id; }),
                   touches_.end());
    if (old)
        dispatch({old.get()});
    updateCursor();
}

void TouchProcessor::cancelAll()
{
    // Ids are copied first because hoverOut and up erase from touches_. Each is looked up again,
    // since a handler may have removed it meanwhile.
    std::vector<int> ids;
    for (auto& t : touches_)
        ids.push_back(t.id);
    for (int id : ids) {
        Touch* t = find(id);
        if (!t)
            continue;
        if (t->phase == TouchPhase::Hover)
            hoverOut(id);
        else
            up(id, t->globalX, t->globalY);
    }
}

void TouchProcessor::dispatch(const std::vector<DisplayObject*>& extraTargets)
{
    // Targets are kept alive while their handlers run; a handler may dispose any of them.
    std::vector<std::shared_ptr<DisplayObject>> targets;
    for (auto* o : extraTargets)
        if (auto s = lockOf(o))
            targets.push_back(std::move(s));
    // The duplicate check means two fingers on one object add it to the targets once.
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Stationary)
            if (auto s = t.targetRef.lock(); s && std::find(targets.begin(), targets.end(), s) == targets.end())
                targets.push_back(std::move(s));
    if (targets.empty())
        return;
    // The event holds a copy of the touches, so input calls made by a handler do not change what
    // later handlers see.
    TouchEvent event(touches_);
    std::vector<const DisplayObject*> visited;
    for (auto& target : targets) {
        // An earlier handler may have disposed this target.
        if (target->isDisposed())
            continue;
        target->bubbleEvent(event, visited);
    }
}

void TouchProcessor::updateCursor()
{
    if (!cursorHandler_)
        return;
    bool hand = false;
    for (auto& t : touches_) {
        // A parent's wish counts too, so a child of a hand-cursor object also shows the hand. One
        // match among the touches is enough.
        for (DisplayObject* p = t.target(); p && !hand; p = p->parent())
            hand = p->useHandCursor() && !p->isDisposed();
    }
    int state = hand ? 1 : 0;
    // cursorState_ starts at -1, so the first check reports either way; later ones report only
    // changes.
    if (state != cursorState_) {
        cursorState_ = state;
        cursorHandler_(hand);
    }
}

} // namespace platform
