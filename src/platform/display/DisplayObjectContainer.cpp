/*
 * Holds an ordered list of children and keeps each child's parent pointer in step with it.
 * Additions go through addChildAt and removals through removeChildAt, which send the events and
 * then call onChildrenChanged; listeners may change the tree during these events, so membership is
 * checked again afterwards. List order is drawing order: rendering walks forward, while hit
 * testing walks backward to find the topmost object first. A flattened container records its
 * children once and replays the recording until it is dropped.
 */
#include "platform/display/DisplayObjectContainer.h"

#include "platform/display/DisplayEvents.h"
#include "platform/display/Painter.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace platform {

DisplayObjectContainer::DisplayObjectContainer() = default;

// Children held elsewhere outlive the container, so their plain parent pointers are cleared. No
// removal events are sent here.
DisplayObjectContainer::~DisplayObjectContainer()
{
    for (auto& c : children_)
        c->setParent(nullptr);
}

spDisplayObject DisplayObjectContainer::addChild(spDisplayObject child) { return addChildAt(std::move(child), numChildren()); }

spDisplayObject DisplayObjectContainer::addChildAt(spDisplayObject child, int index)
{
    if (!child)
        return child;
    if (child.get() == this)
        throw std::invalid_argument("a container cannot hold itself");
    // A child already here is only reordered, with no added or removed events. The clamp serves
    // addChild: with 3 children it passes 3, while the last valid place is 2.
    if (child->parent() == this) {
        setChildIndex(child.get(), std::min(index, numChildren() - 1));
        return child;
    }
    // A cycle would make the loops that climb the parents run forever.
    if (auto* d = child->asContainer(); d && d->contains(this))
        throw std::invalid_argument("a container cannot hold one of its ancestors");
    // An index equal to the count appends. The check comes before the child leaves its old parent,
    // so a bad index leaves both containers as they were.
    if (index < 0 || index > numChildren())
        throw std::out_of_range("child index out of range");
    child->removeFromParent();
    children_.insert(children_.begin() + index, child);
    // Linked before the event goes out, so listeners see the child in place and the event can
    // bubble through this container.
    child->setParent(this);
    Event added(DisplayEvents::ADDED, true);
    child->dispatchEvent(added);
    // A listener of ADDED may have taken the child away again; the stage event goes out only if it
    // is still here.
    if (stage() && child->parent() == this) {
        Event toStage(DisplayEvents::ADDED_TO_STAGE);
        broadcast(*child, toStage);
    }
    onChildrenChanged();
    return child;
}

// A null or foreign child gives null and is not disposed, whereas removeChildAt throws for a bad
// index.
spDisplayObject DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose)
{
    int i = getChildIndex(child);
    return i < 0 ? nullptr : removeChildAt(i, dispose);
}

spDisplayObject DisplayObjectContainer::removeChildAt(int index, bool dispose)
{
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("child index out of range");
    // Keeps the child alive after the erase and lets the caller add it elsewhere.
    spDisplayObject child = children_[index];
    // Both events go out while the child is still attached, so REMOVED bubbles through the old
    // parents and listeners can still reach the stage.
    Event removed(DisplayEvents::REMOVED, true);
    child->dispatchEvent(removed);
    if (stage()) {
        Event fromStage(DisplayEvents::REMOVED_FROM_STAGE);
        broadcast(*child, fromStage);
    }
    // A listener may have moved it meanwhile.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The index may be stale after the listeners, hence the search by pointer. If one of them
    // already took the child out, its present parent is left alone.
    if (it != children_.end()) {
        children_.erase(it);
        child->setParent(nullptr);
        onChildrenChanged();
    }
    if (dispose)
        child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose)
{
    if (end < 0 || end >= numChildren())
        end = numChildren() - 1;
    // Each removal shifts the rest down, so the same index is used throughout: for 1 to 2 of A, B,
    // C, D, B goes first and then C, now at 1. The size is read again because listeners may remove
    // children too.
    for (int i = begin; i <= end && begin < numChildren(); ++i)
        removeChildAt(begin, dispose);
}

spDisplayObject DisplayObjectContainer::getChildAt(int index) const
{
    // With 3 children, -1 becomes 2, the last one; -4 becomes -1 and gives null.
    if (index < 0)
        index += numChildren();
    if (index < 0 || index >= numChildren())
        return nullptr;
    return children_[index];
}

// Looks at direct children only; of several with the same name, the first in the list wins.
spDisplayObject DisplayObjectContainer::getChildByName(const std::string& name) const
{
    for (auto& c : children_)
        if (c->name() == name)
            return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const
{
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child)
            return static_cast<int>(i);
    return -1;
}

// The index is the child's final place. Moving A to 2 in A, B, C erases it first, leaving B, C,
// then inserts at the end: B, C, A.
void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index)
{
    int old = getChildIndex(child);
    if (old < 0)
        throw std::invalid_argument("not a child of this container");
    if (index < 0 || index >= numChildren())
        throw std::out_of_range("child index out of range");
    spDisplayObject keep = children_[old];
    children_.erase(children_.begin() + old);
    children_.insert(children_.begin() + index, keep);
    onChildrenChanged();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b)
{
    int i = getChildIndex(a), j = getChildIndex(b);
    if (i < 0 || j < 0)
        throw std::invalid_argument("not a child of this container");
    swapChildrenAt(i, j);
}

void DisplayObjectContainer::swapChildrenAt(int i, int j)
{
    if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren())
        throw std::out_of_range("child index out of range");
    std::swap(children_[i], children_[j]);
    onChildrenChanged();
}

// The comparison must be a strict weak ordering, as std::stable_sort requires. It may dereference
// both arguments, since addChildAt lets no null into the list.
void DisplayObjectContainer::sortChildren(const std::function<bool(const spDisplayObject&, const spDisplayObject&)>& less)
{
    std::stable_sort(children_.begin(), children_.end(), less);
    onChildrenChanged();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const
{
    // Climbing from the object costs its depth, not the size of this subtree. Null gives false.
    for (const DisplayObject* p = object; p; p = p->parent())
        if (p == this)
            return true;
    return false;
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace)
{
    Rectangle result;
    bool any = false;
    for (auto& c : children_) {
        Rectangle b = c->getBounds(targetSpace);
        // The first box is taken as it is, so the default rectangle does not join the union.
        // Hidden children count as well.
        result = any ? result.unite(b) : b;
        any = true;
    }
    // An empty container still has a place: a box of no size at its own origin.
    if (!any) {
        Point p = getTransformationMatrix(targetSpace).transformPoint(0, 0);
        result = {p.x, p.y, 0, 0};
    }
    if (clipRect_) {
        Rectangle clip = getTransformationMatrix(targetSpace).transformRect(*clipRect_);
        // The clip limits the children's bounds, but without children it is the bounds itself.
        result = any ? result.intersection(clip) : clip;
    }
    return result;
}

DisplayObject* DisplayObjectContainer::hitTest(Point local)
{
    if (!visible() || !touchable() || isDisposed())
        return nullptr;
    if (clipRect_ && !clipRect_->contains(local))
        return nullptr;
    // Later children draw on top, so they are asked first. The test happens before the decrement,
    // which keeps the unsigned index from wrapping: size 3 visits 2, 1, 0.
    for (size_t i = children_.size(); i-- > 0;) {
        DisplayObject* c = children_[i].get();
        const Matrix& m = c->transformationMatrix();
        // A child squashed flat (a meter at 0 has scale 0) covers no area; its inverse would send
        // every point of the parent onto its origin, and so inside it.
        if (m.a * m.d - m.b * m.c == 0)
            continue;
        Point p = m.inverted().transformPoint(local);
        if (DisplayObject* hit = c->hitTest(p))
            return hit;
    }
    // The container does not answer for itself: a point that misses every child goes through it.
    return nullptr;
}

void DisplayObjectContainer::dispose()
{
    if (isDisposed())
        return;
    // Children come first, which also queues them for release ahead of the container. They stay in
    // the list. The size is read on each pass because listeners and hooks may change it.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->dispose();
    DisplayObject::dispose();
}

void DisplayObjectContainer::flatten()
{
    // Only drops the old recording; the next render that can use one makes it anew.
    flattened_ = true;
    frozen_.reset();
}

void DisplayObjectContainer::unflatten()
{
    flattened_ = false;
    frozen_.reset();
}

void DisplayObjectContainer::renderChildren(Painter& painter)
{
    for (size_t i = 0; i < children_.size(); ++i) {
        DisplayObject* c = children_[i].get();
        // Skipping a child here skips everything below it too.
        if (!c->visible() || c->alpha() <= 0 || c->isDisposed())
            continue;
        painter.pushState(*c);
        c->render(painter);
        painter.popState();
    }
}

void DisplayObjectContainer::render(Painter& painter)
{
    // This return bypasses popClip, so a false answer has to mean that no clip was pushed.
    if (clipRect_ && !painter.pushClip(*clipRect_))
        return; // clipped away entirely
    // The recording is made without an outer colour effect, so under one the children are drawn
    // directly. An existing recording is kept for when the effect ends.
    if (flattened_ && painter.effect().isNone()) {
        if (!frozen_) {
            frozen_ = std::make_unique<DrawList>();
            // The identity matrix records in the container's own coordinates, so the recording
            // holds when the container moves; replay draws it through the current painter. The
            // unbounded size keeps the target's edges from cutting anything off.
            Painter local(*frozen_, Matrix(), Painter::UNBOUNDED, Painter::UNBOUNDED);
            renderChildren(local);
        }
        painter.replay(*frozen_);
    } else {
        renderChildren(painter);
    }
    if (clipRect_)
        painter.popClip();
}

void DisplayObjectContainer::broadcast(DisplayObject& object, Event& event)
{
    object.dispatchEvent(event);
    if (auto* c = object.asContainer()) {
        // Copied after the object's own listeners have run, so children they add or remove are
        // taken into account. The copy then keeps the loop valid and the children alive while
        // their listeners change the list.
        std::vector<spDisplayObject> copy = c->children_;
        for (auto& child : copy)
            broadcast(*child, event);
    }
}

} // namespace platform
