#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/DrawList.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// A display object with an ordered child list (later children draw on top) and an optional
// rectangular clip in its own coordinates.
class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    // Adding a child that has another parent takes it from there first; adding one this
    // container already holds moves it to the index.
    spDisplayObject addChild(spDisplayObject child);
    spDisplayObject addChildAt(spDisplayObject child, int index);
    spDisplayObject removeChild(DisplayObject* child, bool dispose = false);
    spDisplayObject removeChild(const spDisplayObject& child, bool dispose = false) { return removeChild(child.get(), dispose); }
    spDisplayObject removeChildAt(int index, bool dispose = false);
    // Removes children from begin to end inclusive; end -1 means the last one.
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);

    int numChildren() const { return static_cast<int>(children_.size()); }
    // Negative indices count from the end; out of range gives null.
    spDisplayObject getChildAt(int index) const;
    spDisplayObject getChildByName(const std::string& name) const;
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    void swapChildrenAt(int i, int j);
    // Stable, so equal children keep their order.
    void sortChildren(const std::function<bool(const spDisplayObject&, const spDisplayObject&)>& less);
    // True for this container itself and anything below it.
    bool contains(const DisplayObject* object) const;
    const std::vector<spDisplayObject>& children() const { return children_; }

    // Freezes what the subtree draws into one cached batch: later changes below show only after
    // flatten() is called again or unflatten(). For parts that never change once built (a board
    // frame). Clipping inside a frozen subtree is not kept.
    void flatten();
    void unflatten();
    bool isFlattened() const { return flattened_; }

    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    void setClipRect(std::optional<Rectangle> r) { clipRect_ = r; }

    Rectangle getBounds(const DisplayObject* targetSpace) override;
    DisplayObject* hitTest(Point local) override;
    void dispose() override;
    void render(Painter& painter) override;
    DisplayObjectContainer* asContainer() override { return this; }

    // Sends the event to the object and everything below it (used for the stage events).
    static void broadcast(DisplayObject& object, Event& event);

protected:
    // After every change of the child list or its order, however it was made.
    virtual void onChildrenChanged() {}

private:
    std::vector<spDisplayObject> children_;
    std::optional<Rectangle> clipRect_;
    bool flattened_ = false;
    std::unique_ptr<DrawList> frozen_;

    void renderChildren(Painter& painter);
};

using spDisplayObjectContainer = std::shared_ptr<DisplayObjectContainer>;

} // namespace platform
