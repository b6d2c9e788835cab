/*
 * Announces the steps of a panel's life as events and leaves acting on them to the listeners.
 * close only stores its callback and asks; the callback runs at the end of dispose.
 */
#include "core/ui/Panel.h"

#include "core/events/PanelEvent.h"

namespace core {

void Panel::init()
{
    PanelEvent created(PanelEvent::ON_CREATE, this, true);
    dispatchEvent(created);
    // A listener of the create event may have disposed the panel.
    if (!isDisposed())
        createChildren();
}

void Panel::createChildren()
{
    ready = true;
    PanelEvent e(PanelEvent::ON_CONTENT_READY, this, true);
    dispatchEvent(e);
}

void Panel::render(platform::Painter& painter)
{
    if (!firstFrame_.holding())
        platform::Sprite::render(painter);
}

void Panel::close(std::function<void()> onClose)
{
    if (isDisposed() || closing_)
        return;
    onClose_ = std::move(onClose);
    // Holds the panel alive should a listener drop the last other reference.
    auto keep = weak_from_this().lock();
    PanelEvent e(PanelEvent::ON_CLOSE, this, true);
    dispatchEvent(e);
}

void Panel::dispose()
{
    if (isDisposed())
        return;
    auto keep = weak_from_this().lock();
    // Announced before the base disposal, which takes the listeners away.
    PanelEvent removed(PanelEvent::ON_REMOVE, this, true);
    dispatchEvent(removed);
    Sprite::dispose();
    initObj = platform::Value();
    transition.reset();
    openTransition.reset();
    closeTransition.reset();
    // Taken out of the member first, so it cannot run twice.
    auto cb = std::move(onClose_);
    onClose_ = nullptr;
    if (cb && !destroying_)
        cb();
}

} // namespace core
