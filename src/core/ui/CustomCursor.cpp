/*
 * Keeps one static list pairing containers with cursors, and drives each cursor from touch events
 * on its container. Registering adds a touch listener under a shared owner key, and every such
 * listener leads to the same handler. That handler looks for the first listed container the event
 * has a touch for: a hover shows and places its cursor, another phase hides it.
 */
#include "core/ui/CustomCursor.h"

#include "core/ui/UiSettings.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TouchEvent.h"

namespace core {

namespace {
// Owner of the registry's touch listeners.
const int kListenerOwner = 0;
} // namespace

platform::DisplayObjectContainer* CustomCursor::CURSORS_LAYER() { return UiSettings::current().cursorsLayer; }

std::vector<CustomCursor::Entry>& CustomCursor::registry()
{
    static std::vector<Entry> entries;
    return entries;
}

bool CustomCursor::isRegistered(const platform::DisplayObjectContainer* container)
{
    for (const auto& e : registry())
        if (e.key == container)
            return true;
    return false;
}

void CustomCursor::setCustomCursor(const std::shared_ptr<platform::DisplayObjectContainer>& container,
                                   const platform::spDisplayObject& cursor, std::optional<platform::Point> offset,
                                   bool hidePointer)
{
    if (!container || !cursor)
        return;
    // An earlier registration goes first, so a container has at most one entry and one listener
    // here.
    removeCustomCursor(container.get());
    // The cursor lies under the pointer, so a touchable one could become the touch target itself
    // and break the container's hover.
    cursor->setTouchable(false);
    // The weak pointer lets a container die while registered; the raw key is only compared, not
    // dereferenced.
    registry().push_back({container, container.get(), cursor, offset, hidePointer});
    container->on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, &kListenerOwner,
                                        [](platform::TouchEvent& e) { onTouch(e); });
}

void CustomCursor::hide(Entry& entry)
{
    // The entry still holds the cursor, so the next hover can add the same object again.
    entry.cursor->removeFromParent(false);
    if (const auto& pointer = UiSettings::current().setSystemPointerVisible; entry.hidePointer && pointer)
        pointer(true);
}

void CustomCursor::removeCustomCursor(platform::DisplayObjectContainer* container)
{
    auto& reg = registry();
    for (auto it = reg.begin(); it != reg.end(); ++it) {
        if (it->key != container)
            continue;
        // Hiding comes before the erase, which drops the entry's hold on the cursor and its record
        // of the hidden pointer.
        hide(*it);
        if (auto c = it->container.lock())
            c->removeEventListener(platform::DisplayEvents::TOUCH, &kListenerOwner);
        reg.erase(it);
        return;
    }
}

void CustomCursor::onTouch(platform::TouchEvent& e)
{
    auto& reg = registry();
    // Containers that went away drop out.
    std::erase_if(reg, [](const Entry& en) { return en.container.expired(); });
    if (reg.empty())
        return;
    for (auto& entry : reg) {
        auto container = entry.container.lock();
        const platform::Touch* touch = e.getTouch(container.get());
        if (!touch)
            continue;
        if (touch->phase != platform::TouchPhase::Hover) {
            hide(entry);
            return;
        }
        platform::Point at;
        if (platform::DisplayObjectContainer* layer = CURSORS_LAYER()) {
            if (entry.cursor->parent() != layer)
                layer->addChild(entry.cursor);
            at = layer->globalToLocal({touch->globalX, touch->globalY});
        } else {
            if (entry.cursor->parent() != container.get())
                container->addChild(entry.cursor);
            at = container->globalToLocal({touch->globalX, touch->globalY});
        }
        // The offset is in the units of the cursor's parent: a local point (100, 40) with offset
        // (-8, 4) puts the cursor at (92, 44).
        if (entry.offset)
            at = at + *entry.offset;
        entry.cursor->setPosition(at.x, at.y);
        if (const auto& pointer = UiSettings::current().setSystemPointerVisible; entry.hidePointer && pointer)
            pointer(false);
        return;
    }
    // The pointer has left: the last examined registration's cursor goes.
    hide(reg.back());
}

} // namespace core
