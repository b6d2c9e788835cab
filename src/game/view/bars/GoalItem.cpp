/*
 * Common base of the goal displays: an icon, a status text, a check mark and a tooltip shown while
 * the item is touched. A subclass sets the picture and tooltip, writes its progress through
 * showStatus and calls markComplete when the goal is met. Collected pieces can fly to the icon,
 * and the subclass's callback updates the count on arrival. An invisible button on top receives
 * the touches, so whatever is added later must be followed by hitAreaOnTop.
 */
#include "game/view/bars/GoalItem.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/AlignUtil.h"
#include "core/utils/DisplayUtil.h"
#include "platform/anim/Juggler.h"
#include "platform/event/EventDispatcher.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"

#include <cmath>

namespace game {

using core::AlignUtil;
using core::LayoutManager;
using platform::DisplayObject;

// Children are added from back to front. The prefix selects the layout section, so
// "CollectablesBar" reads "CollectablesBar.icon" and so on. Without withSupport, support stays
// null.
GoalItem::GoalItem(std::string prefix, const BarServices& services, bool withSupport)
    : services_(services), prefix_(std::move(prefix))
{
    if (withSupport) {
        support = std::make_shared<platform::Image>(services_.texture("taskSupport1"));
        LayoutManager::apply(support.get(), prefix_ + ".support");
        addChild(support);
    }
    icon = std::make_shared<platform::Sprite>();
    icon->setTouchable(false);
    addChild(icon);
    txtStatus = core::DisplayUtil::createTextFieldFromStyle(LayoutManager::askStyle(prefix_ + ".txtStatus"));
    addChild(txtStatus);
    checkSupport = std::make_shared<platform::Image>(services_.texture("checkBoxOff"));
    LayoutManager::apply(checkSupport.get(), prefix_ + ".checkSupport");
    checkSupport->setVisible(false);
    addChild(checkSupport);
    checkMark = std::make_shared<platform::Image>(services_.texture("bars/taskCheckmark"));
    LayoutManager::apply(checkMark.get(), prefix_ + ".checkMark");
    // With the pivot in the centre, the pulse in markComplete grows evenly to all sides.
    AlignUtil::pivotCenter(checkMark.get());
    checkMark->setVisible(false);
    // Read after the layout is applied, as the scale the pulse starts from.
    checkMarkScale_ = checkMark->scaleX();
    addChild(checkMark);

    hitArea = core::Button::createButton(services_.texture("panels/alertSupport"));
    // Without this rectangle the button keeps the size and place it was created with.
    if (auto r = LayoutManager::askRectangle(prefix_ + ".hitSpace")) {
        hitArea->setX(r->x);
        hitArea->setY(r->y);
        hitArea->setWidth(r->width);
        hitArea->setHeight(r->height);
    }
    // Hidden by alpha rather than by visibility, because it has to keep receiving touches.
    hitArea->setAlpha(0);
    hitArea->rawTouch = [this](platform::TouchEvent& e, core::Button&) { onHitTouch(e); };
    addChild(hitArea);
}

GoalItem::~GoalItem()
{
    // An item destroyed without dispose() must still leave the dispatcher, whose handlers capture
    // this.
    if (!isDisposed() && services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
}

void GoalItem::dispose()
{
    if (isDisposed())
        return;
    if (services_.dispatcher)
        services_.dispatcher->removeListenersOf(this);
    // The tooltip hangs on the screen or stage, not on this item, so disposing the children would
    // not reach it.
    hideTooltip();
    if (tooltip)
        tooltip->dispose();
    // A pulse still running would go on changing a disposed check mark.
    if (checkMark)
        services_.jug().removeTweens(checkMark.get());
    platform::Sprite::dispose();
}

platform::spImage GoalItem::picture(const std::string& texture) const
{
    return std::make_shared<platform::Image>(services_.texture(texture));
}

void GoalItem::setIconPicture(const platform::spDisplayObject& pic, bool onlyShrink)
{
    // The icon holds one picture at a time, and iconScale relies on it being child 0.
    icon->removeChildren();
    icon->addChild(pic);
    if (auto r = LayoutManager::askRectangle(prefix_ + ".icon"))
        AlignUtil::fit(*r, pic, onlyShrink);
}

float GoalItem::iconScale() const
{
    // The picture's scale times its holder's: 0.5 and 0.8 give 0.4. A flying copy given this scale
    // lands at the icon's size.
    return icon->numChildren() > 0 ? icon->getChildAt(0)->scaleX() * icon->scaleX() : icon->scaleX();
}

void GoalItem::setTooltip(const std::string& text)
{
    // The old tooltip is taken off the screen before it is replaced; an empty text then leaves the
    // item with none.
    if (tooltip) {
        hideTooltip();
        tooltip->dispose();
        tooltip.reset();
    }
    if (text.empty())
        return;
    core::Scale9Texture skin{services_.texture("toolTip"), platform::Rectangle(6, 6, 26, 26)};
    // Without the skin texture the tooltip is made with no skin instead of one holding a null
    // texture.
    tooltip = std::make_shared<core::ToolTip>(text, LayoutManager::askStyle("ToolTip.txtBody").toObject(), 0, 10,
                                              skin.texture ? std::optional(skin) : std::nullopt);
    tooltip->setTouchable(false);
    // Short texts keep their natural width; only wider ones are fixed at the maximum and laid out
    // again.
    if (tooltip->width() > TOOLTIP_MAX_WIDTH) {
        tooltip->setFixedWidth(TOOLTIP_MAX_WIDTH);
        tooltip->update();
    }
}

void GoalItem::onHitTouch(platform::TouchEvent& e)
{
    const platform::Touch* touch = e.getTouch(hitArea.get());
    // Only a touch that began or moved on the hit area shows the tooltip; other phases, or no
    // touch there, hide it.
    if (!tooltip || !touch || (touch->phase != platform::TouchPhase::Began && touch->phase != platform::TouchPhase::Moved)) {
        hideTooltip();
        return;
    }
    // The current screen is preferred and the stage is the fallback. If the item is not on a stage
    // either, nothing is shown.
    platform::DisplayObjectContainer* screen = services_.currentScreen ? services_.currentScreen() : nullptr;
    if (!screen)
        screen = stage() ? static_cast<platform::DisplayObjectContainer*>(stage()) : nullptr;
    if (!screen)
        return;
    // Moves between parents only when the screen differs, as this runs on each movement of the
    // finger.
    if (tooltip->parent() != screen)
        screen->addChild(tooltip);
    tooltip->update();
    // The touch point becomes a 10 by 10 rectangle for the tooltip to be placed around.
    AlignUtil::placeAround(platform::Rectangle(touch->globalX, touch->globalY, 10, 10), tooltip.get(), {100, 100});
}

void GoalItem::hideTooltip()
{
    if (tooltip && tooltip->parent())
        tooltip->removeFromParent();
}

void GoalItem::flyIn(const platform::spDisplayObject& pic, platform::Point stagePos, float scale,
                     std::function<void()> arrive)
{
    // The picture becomes a child of this item, so its start is converted from stage to local
    // coordinates.
    const platform::Point from = globalToLocal(stagePos);
    pic->setTouchable(false);
    AlignUtil::pivotCenter(pic.get(), false);
    pic->setX(from.x);
    pic->setY(from.y);
    addChild(pic);
    // The picture was just added above the hit area and would cover it.
    hitAreaOnTop();
    const platform::Rectangle target = icon->getBounds(this);
    // The centre of the icon in this item's coordinates: bounds at x 10 with width 40 give 30.
    const platform::Point to{target.x + target.width / 2, target.y + target.height / 2};
    // The weak pointer keeps the callback from holding the picture alive. The picture is removed
    // before arrive runs, and arrive is skipped once the item is disposed.
    auto done = [this, weak = std::weak_ptr<DisplayObject>(pic), arrive = std::move(arrive)] {
        if (auto p = weak.lock())
            p->removeFromParent(true);
        if (!isDisposed() && arrive)
            arrive();
    };
    AlignUtil::flyPath(pic, to, scale, done, FLY_TIME);
}

void GoalItem::showStatus(const std::string& text)
{
    txtStatus->setText(text);
}

void GoalItem::markComplete(float scale)
{
    // Subclasses may call this on each update after the goal is met; the sound and the pulse
    // happen only the first time.
    if (complete_)
        return;
    complete_ = true;
    services_.sound("taskComplete");
    txtStatus->setVisible(false);
    checkSupport->setVisible(true);
    checkMark->setVisible(true);
    auto& j = services_.jug();
    j.removeTweens(checkMark.get());
    auto t = j.tween(checkMark, 1, platform::ease::linear);
    // The factor applies to the layout's scale: 0.5 with a factor of 2 grows to 1.0.
    t->to(platform::property<&DisplayObject::scaleX, &DisplayObject::setScaleX>(*checkMark), checkMarkScale_ * scale)
        .to(platform::property<&DisplayObject::scaleY, &DisplayObject::setScaleY>(*checkMark), checkMarkScale_ * scale);
    // Two runs with yoyo go up and back, so the mark ends at its original scale.
    t->setRepeatCount(2).setYoyo(true);
}

void GoalItem::hitAreaOnTop()
{
    // The parent check avoids setting an index for a button that is not a child here; the last
    // index is the front.
    if (hitArea && hitArea->parent() == this)
        setChildIndex(hitArea.get(), numChildren() - 1);
}

} // namespace game
