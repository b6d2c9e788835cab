#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/ColorEffect.h"
#include "platform/display/Matrix.h"
#include "platform/event/EventDispatcher.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DisplayObjectContainer;
class Stage;
class Painter;

// Base of everything on the display tree. Objects are held by shared pointers; the parent link
// is a plain pointer kept by the container. Events sent with bubbles() rise through the parents.
class DisplayObject : public EventDispatcher, public std::enable_shared_from_this<DisplayObject> {
public:
    using DisposeHook = std::function<void(DisplayObject&)>;
    using HookId = uint64_t;

    DisplayObject();
    ~DisplayObject() override;

    float x() const { return x_; }
    float y() const { return y_; }
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    float skewX() const { return skewX_; }
    float skewY() const { return skewY_; }
    float rotation() const { return rotation_; } // radians
    float alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    bool touchable() const { return touchable_; }
    bool useHandCursor() const { return useHandCursor_; }
    const std::string& name() const { return name_; }
    BlendMode blendMode() const { return blendMode_; }
    const ColorEffect& colorEffect() const { return effect_; }

    void setX(float v) { x_ = v; matrixDirty_ = true; }
    void setY(float v) { y_ = v; matrixDirty_ = true; }
    void setPosition(float x, float y) { x_ = x; y_ = y; matrixDirty_ = true; }
    void setPivotX(float v) { pivotX_ = v; matrixDirty_ = true; }
    void setPivotY(float v) { pivotY_ = v; matrixDirty_ = true; }
    void setPivot(float x, float y) { pivotX_ = x; pivotY_ = y; matrixDirty_ = true; }
    void setScaleX(float v) { scaleX_ = v; matrixDirty_ = true; }
    void setScaleY(float v) { scaleY_ = v; matrixDirty_ = true; }
    void setScale(float v) { scaleX_ = scaleY_ = v; matrixDirty_ = true; }
    void setSkewX(float v) { skewX_ = v; matrixDirty_ = true; }
    void setSkewY(float v) { skewY_ = v; matrixDirty_ = true; }
    // Kept within (-pi, pi], as the turning of a tween expects.
    void setRotation(float radians);
    void setAlpha(float v) { alpha_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    void setVisible(bool v) { visible_ = v; }
    void setTouchable(bool v) { touchable_ = v; }
    void setUseHandCursor(bool v) { useHandCursor_ = v; }
    void setName(std::string n) { name_ = std::move(n); }
    void setBlendMode(BlendMode m) { blendMode_ = m; }
    void setColorEffect(const ColorEffect& e) { effect_ = e; }

    // Size as the parent sees it (bounds in the parent's space); setting scales the object.
    virtual float width();
    virtual float height();
    virtual void setWidth(float w);
    virtual void setHeight(float h);

    // The local transform: pivot, scale, skew, rotation, then position.
    const Matrix& transformationMatrix();
    // Setting decomposes the matrix into position, scale, skew and rotation; the pivot stays.
    void setTransformationMatrix(const Matrix& m);
    // Matrix that takes this object's coordinates into targetSpace's (null: the root's space).
    Matrix getTransformationMatrix(const DisplayObject* targetSpace);
    // Bounds of the object in targetSpace (null: the root's space, which is the stage's).
    virtual Rectangle getBounds(const DisplayObject* targetSpace);
    Point localToGlobal(Point local);
    Point globalToLocal(Point global);

    // The object that a touch at this local point would reach, or null. Honours visible and
    // touchable; subclasses may narrow or widen it.
    virtual DisplayObject* hitTest(Point local);

    DisplayObjectContainer* parent() const { return parent_; }
    DisplayObject* root();
    Stage* stage();
    void removeFromParent(bool dispose = false);

    // Marks the object (and its children) disposed at once: its listeners go, the dispose hooks
    // run (tweens of the object are cancelled there), and it no longer draws or takes touches.
    // The object stays alive until the end of the frame, so the handler that disposed it - or
    // the panel holding it - can finish safely; resources are released then.
    virtual void dispose();
    bool isDisposed() const { return disposed_; }

    // Called with each object as it is disposed; the animation layer registers here.
    static HookId addDisposeHook(DisposeHook hook);
    static void removeDisposeHook(HookId id);
    // Releases the objects disposed since the last call; the frame loop calls it after drawing.
    static void flushDisposals();

    // Bubbles through the parents when the event does.
    bool dispatchEvent(Event& event) override;
    // Bubbles the event from this object up, skipping objects already in visited and adding the
    // others, so one event sent to several targets reaches a shared parent once.
    void bubbleEvent(Event& event, std::vector<const DisplayObject*>& visited);

    virtual DisplayObjectContainer* asContainer() { return nullptr; }

    // Draws the object with the painter's present state (the parent's matrix, alpha and effects
    // already applied by the container).
    virtual void render(Painter& painter) {}

protected:
    // Releases textures and other resources; runs at the end of the frame the object was disposed in.
    virtual void releaseResources() {}
    // Own bounds in local coordinates, for leaves; containers override getBounds instead.
    virtual Rectangle localBounds() { return {}; }
    void setParent(DisplayObjectContainer* p) { parent_ = p; }
    // Shared by the bounds of leaves: the local box seen from targetSpace.
    Rectangle boundsOfLocalRect(const Rectangle& local, const DisplayObject* targetSpace);

private:
    friend class DisplayObjectContainer;
    float x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1;
    float skewX_ = 0, skewY_ = 0, rotation_ = 0, alpha_ = 1;
    bool visible_ = true, touchable_ = true, useHandCursor_ = false, disposed_ = false;
    bool matrixDirty_ = true;
    BlendMode blendMode_ = BlendMode::Auto;
    ColorEffect effect_;
    std::string name_;
    Matrix matrix_;
    DisplayObjectContainer* parent_ = nullptr;
};

using spDisplayObject = std::shared_ptr<DisplayObject>;

} // namespace platform
