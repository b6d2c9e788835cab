/*
 * Keeps an object's position, pivot, scale, skew and rotation as separate fields and rebuilds the
 * local matrix from them on demand; bounds, sizes and point conversion come from these matrices
 * chained up the parents. Disposal has two stages: dispose marks the object, cuts its callbacks,
 * runs the hooks and queues a shared pointer, and flushDisposals later releases the resources. The
 * hook list, id counter and queue are statics shared by all display objects. Bubbling events
 * record the path of parents before the first listener runs.
 */
#include "platform/display/DisplayObject.h"

#include "platform/anim/Juggler.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {

namespace {

// The hook sits behind a shared pointer, so dispose can copy the list cheaply and a hook removed
// while it runs stays alive until that copy goes.
struct HookEntry {
    DisplayObject::HookId id;
    std::shared_ptr<DisplayObject::DisposeHook> hook;
};

// Built on first use, so a hook can be registered during the static initialisation of another
// source file.
std::vector<HookEntry>& hooks()
{
    static std::vector<HookEntry> list;
    return list;
}

DisplayObject::HookId& nextHookId()
{
    static DisplayObject::HookId id = 1;
    return id;
}

// These references keep disposed objects alive until flushDisposals, even when the tree has
// already let go of them.
std::vector<spDisplayObject>& disposals()
{
    static std::vector<spDisplayObject> list;
    return list;
}

} // namespace

DisplayObject::DisplayObject() = default;
// An object freed without dispose (its owner went first) must not leave callbacks bound to it.
DisplayObject::~DisplayObject() { Juggler::disposeOwner(static_cast<const void*>(this)); }

void DisplayObject::setRotation(float r)
{
    constexpr float pi = std::numbers::pi_v<float>;
    // Angles already in range skip the remainder and its rounding. Others move by whole turns: 4.0
    // becomes 4.0 - 6.283 = -2.283.
    if (r > pi || r < -pi)
        r = std::remainder(r, 2 * pi);
    rotation_ = r;
    matrixDirty_ = true;
}

float DisplayObject::width() { return getBounds(parent_).width; }
float DisplayObject::height() { return getBounds(parent_).height; }

// Scales by the ratio of wanted to measured width: at scaleX 2 and width 100, asking for 150 gives
// 2 * 150 / 100 = 3. An object that measures 0 even at scale 1 has no ratio to use and ends at
// scale 0.
void DisplayObject::setWidth(float w)
{
    // At scale 0 the width measures 0 and no later call could bring the object back, so it is
    // measured at scale 1.
    if (scaleX_ == 0) {
        scaleX_ = 1;
        matrixDirty_ = true;
    }
    float actual = width();
    if (actual != 0)
        setScaleX(scaleX_ * w / actual);
    else
        setScaleX(0);
}

void DisplayObject::setHeight(float h)
{
    if (scaleY_ == 0) {
        scaleY_ = 1;
        matrixDirty_ = true;
    }
    float actual = height();
    if (actual != 0)
        setScaleY(scaleY_ * h / actual);
    else
        setScaleY(0);
}

const Matrix& DisplayObject::transformationMatrix()
{
    // Setters only raise the flag, so several changes in a row cost one rebuild. Code that writes
    // these fields directly must raise it too.
    if (matrixDirty_) {
        float a, b, c, d;
        if (rotation_ == 0 && skewX_ == 0 && skewY_ == 0) {
            a = scaleX_;
            b = c = 0;
            d = scaleY_;
        } else {
            // The x axis turns by rotation + skewY and the y axis by rotation + skewX; equal skews
            // therefore act as a plain rotation.
            a = scaleX_ * std::cos(rotation_ + skewY_);
            b = scaleX_ * std::sin(rotation_ + skewY_);
            c = -scaleY_ * std::sin(rotation_ + skewX_);
            d = scaleY_ * std::cos(rotation_ + skewX_);
        }
        // The translation puts the pivot at (x, y). With scale 2, pivotX 10 and x 100, tx is 80,
        // and the pivot lands at 2 * 10 + 80 = 100.
        matrix_ = Matrix(a, b, c, d, x_ - pivotX_ * a - pivotY_ * c, y_ - pivotX_ * b - pivotY_ * d);
        matrixDirty_ = false;
    }
    return matrix_;
}

void DisplayObject::setTransformationMatrix(const Matrix& m)
{
    constexpr float pi = std::numbers::pi_v<float>;
    // The lengths of the two axes carry no sign, so a mirror shows up only in the angles compared
    // below.
    scaleX_ = std::sqrt(m.a * m.a + m.b * m.b);
    scaleY_ = std::sqrt(m.c * m.c + m.d * m.d);
    float sy = std::atan2(m.b, m.a);
    float sx = std::atan2(-m.c, m.d);
    // The remainder makes angles a full turn apart count as equal, as with pi and -pi.
    float diff = std::fabs(std::remainder(sx - sy, 2 * pi));
    if (diff < 1e-4f) {
        rotation_ = sy;
        skewX_ = skewY_ = 0;
    } else if (std::fabs(diff - pi) < 1e-4f) {
        // A mirror: keep it as a negative vertical scale rather than a skew.
        rotation_ = sy;
        // A horizontal flip (a = -1, d = 1) gives sy = pi and sx = 0, so it is stored as rotation
        // pi with scaleY -1, which rebuilds the same matrix.
        scaleY_ = -scaleY_;
        skewX_ = skewY_ = 0;
    } else {
        // The axes are not perpendicular, so the skews hold both angles and rotation stays 0 to
        // avoid adding to them.
        rotation_ = 0;
        skewX_ = sx;
        skewY_ = sy;
    }
    // Undoes the pivot step of transformationMatrix: tx 80, pivotX 10 and a 2 give x = 100 again.
    x_ = m.tx + pivotX_ * m.a + pivotY_ * m.c;
    y_ = m.ty + pivotX_ * m.b + pivotY_ * m.d;
    matrixDirty_ = true;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace)
{
    if (targetSpace == this)
        return {};
    if (targetSpace == parent_ && parent_)
        return transformationMatrix();
    Matrix toRoot = transformationMatrix();
    for (DisplayObject* p = parent_; p; p = p->parent_) {
        // Tested before the parent's matrix is applied, since coordinates inside the target
        // exclude the target's own transform. With a null target the root's matrix is applied as
        // well.
        if (p == targetSpace)
            return toRoot;
        toRoot = toRoot.concat(p->transformationMatrix());
    }
    if (!targetSpace)
        return toRoot;
    // The target is not an ancestor, so the path goes up to the root and down again through the
    // inverse. Both objects must share a root for the result to mean anything. The cast is needed
    // because reading a matrix may rebuild it.
    Matrix targetToRoot = const_cast<DisplayObject*>(targetSpace)->getTransformationMatrix(nullptr);
    return toRoot.concat(targetToRoot.inverted());
}

Rectangle DisplayObject::boundsOfLocalRect(const Rectangle& local, const DisplayObject* targetSpace)
{
    return getTransformationMatrix(targetSpace).transformRect(local);
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) { return boundsOfLocalRect(localBounds(), targetSpace); }

Point DisplayObject::localToGlobal(Point local) { return getTransformationMatrix(nullptr).transformPoint(local); }

Point DisplayObject::globalToLocal(Point global) { return getTransformationMatrix(nullptr).inverted().transformPoint(global); }

DisplayObject* DisplayObject::hitTest(Point local)
{
    if (!visible_ || !touchable_ || disposed_)
        return nullptr;
    return localBounds().contains(local) ? this : nullptr;
}

DisplayObject* DisplayObject::root()
{
    DisplayObject* r = this;
    while (r->parent_)
        r = r->parent_;
    return r;
}

// Null while the object is in a tree whose root is not a Stage.
Stage* DisplayObject::stage() { return dynamic_cast<Stage*>(root()); }

void DisplayObject::removeFromParent(bool dispose)
{
    // The parent's list may hold the last reference, and dispose below still needs the object. The
    // weak lock gives null, where shared_from_this would throw, for an object no shared pointer
    // owns.
    spDisplayObject keep = weak_from_this().lock();
    if (parent_)
        parent_->removeChild(this);
    if (dispose)
        this->dispose();
}

void DisplayObject::dispose()
{
    if (disposed_)
        return;
    // Set before any hook runs, so a hook that disposes the same object again returns at once and
    // the object is queued once.
    disposed_ = true;
    removeAllEventListeners();
    Juggler::disposeOwner(static_cast<const void*>(this));
    // Hooks may add or remove hooks, which would upset a loop over the live list. One removed
    // meanwhile still runs for this object.
    std::vector<HookEntry> run = hooks();
    for (auto& h : run)
        (*h.hook)(*this);
    // An object without a shared owner cannot be kept for the flush, so its resources go now.
    if (spDisplayObject self = weak_from_this().lock())
        disposals().push_back(std::move(self));
    else
        releaseResources();
}

DisplayObject::HookId DisplayObject::addDisposeHook(DisposeHook hook)
{
    HookId id = nextHookId()++;
    hooks().push_back({id, std::make_shared<DisposeHook>(std::move(hook))});
    return id;
}

void DisplayObject::removeDisposeHook(HookId id)
{
    auto& list = hooks();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const HookEntry& e) { return e.id == id; }), list.end());
}

void DisplayObject::flushDisposals()
{
    // Releasing may dispose more (a child's release dropping the last reference elsewhere).
    while (!disposals().empty()) {
        // Swapping the queue out lets releaseResources queue more objects without disturbing this
        // loop; the outer loop then takes those. Objects with no other owner are destroyed as the
        // batch goes out of scope.
        std::vector<spDisplayObject> batch;
        batch.swap(disposals());
        for (auto& o : batch)
            o->releaseResources();
    }
}

bool DisplayObject::dispatchEvent(Event& event)
{
    if (!event.bubbles() || !parent_)
        return EventDispatcher::dispatchEvent(event);
    // This path calls the listeners itself instead of going through the base dispatch, so it sets
    // the target first.
    setTarget(event, this);
    // Each object on the way is kept alive, so a listener may take the tree apart.
    std::vector<std::pair<DisplayObject*, spDisplayObject>> chain;
    // The path is fixed here: parents recorded now get the event even if a listener detaches this
    // object.
    for (DisplayObject* p = this; p; p = p->parent_)
        chain.emplace_back(p, p->weak_from_this().lock());
    for (auto& [obj, keep] : chain) {
        obj->invokeListeners(event);
        if (event.isPropagationStopped())
            break;
    }
    return !event.isPropagationStopped();
}

void DisplayObject::bubbleEvent(Event& event, std::vector<const DisplayObject*>& visited)
{
    setTarget(event, this);
    std::vector<std::pair<DisplayObject*, spDisplayObject>> chain;
    for (DisplayObject* p = this; p; p = p->parent_)
        if (std::find(visited.begin(), visited.end(), p) == visited.end()) {
            chain.emplace_back(p, p->weak_from_this().lock());
            visited.push_back(p);
        }
    for (auto& [obj, keep] : chain) {
        obj->invokeListeners(event);
        if (event.isPropagationStopped())
            break;
    }
}

} // namespace platform
