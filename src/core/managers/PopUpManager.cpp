/*
 * Runs the life of panels and hover tooltips on one layer or container. A panel is created hidden,
 * shown by openPanel when its content is ready, and taken down by closePanel, which ends in
 * removePanel once the closing tween has played. Panels that lock the background share one dimming
 * quad, and a count of them decides when it goes. Tooltip bubbles are kept by target and follow
 * touch events on it. Listeners are registered with this manager as their owner, so
 * removeListenersOf(this) detaches them together.
 */
#include "core/managers/PopUpManager.h"

#include "core/events/PanelEvent.h"
#include "core/events/ScreenEvent.h"
#include "core/managers/SoundsManager.h"
#include "core/utils/AlignUtil.h"
#include "core/ui/UiSettings.h"
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace core {

using platform::DisplayObject;
using platform::Juggler;

PopUpManager::PopUpManager(LayersManager* layers, int layer, bool follow)
    : layers_(layers), layer_(layer), juggler_(UiSettings::current().tweens())
{
    if (!layers)
        throw std::invalid_argument("Invalid layers manager parent");
    if (follow)
        followResize();
}

PopUpManager::PopUpManager(platform::DisplayObjectContainer* container, bool follow)
    : container_(container), juggler_(UiSettings::current().tweens())
{
    if (!container)
        throw std::invalid_argument("Invalid layers manager parent");
    if (follow)
        followResize();
}

// Panels and targets may outlive the manager, while their listeners and the closing tweens capture
// it. Listeners and tweens are therefore taken off and the panels' back pointers cleared; the
// panels themselves are neither closed nor disposed.
PopUpManager::~PopUpManager()
{
    if (auto src = resizeSource_.lock())
        src->removeListenersOf(this);
    for (const auto& p : panels_) {
        p->removeListenersOf(this);
        juggler_.removeTweens(p.get());
        p->popUps_ = nullptr;
    }
    for (auto& [target, entry] : toolTips_) {
        if (entry.bubble)
            juggler_.removeTweens(entry.bubble.get());
        // The map key is a bare pointer, so the weak reference tells whether the target still
        // exists.
        if (auto t = entry.target.lock())
            t->removeListenersOf(this);
    }
}

// May be null when the layer index names no layer, so callers check the result.
platform::DisplayObjectContainer* PopUpManager::referenceLayer() const
{
    return layers_ ? layers_->getLayer(layer_) : container_;
}

void PopUpManager::followResize()
{
    // The root of the tree the reference layer belongs to: the app's shared dispatcher.
    DisplayObject* layer = referenceLayer();
    if (!layer)
        return;
    // With a layers manager the source is the layer's parent, the root that holds the layers. With
    // a plain container it is the top of that container's tree as it stands now, so attaching the
    // container elsewhere later does not change the source.
    DisplayObject* root = layer->parent() ? static_cast<DisplayObject*>(layer->parent()) : layer;
    if (!layers_)
        root = layer->root();
    // Held weakly so that the destructor can tell whether the root is already gone.
    resizeSource_ = root->weak_from_this();
    root->addEventListener(ScreenEvent::RESIZE, [this](platform::Event&) { onResize(); }, this);
}

void PopUpManager::addToLayer(const platform::spDisplayObject& object)
{
    if (layers_)
        layers_->addChild(object, layer_);
    else
        container_->addChild(object);
}

// Returns null when the maker is empty or what it makes is not a Panel. The panel is configured
// and attached first, then given its listeners, and only then initialised.
std::shared_ptr<Panel> PopUpManager::createPanel(const MakePanel& make, std::optional<PanelTransition> transition,
                                                 const platform::Value& initObj, std::optional<platform::Point> offsets,
                                                 bool centerOnScreen, bool lockBackground,
                                                 platform::DisplayObjectContainer* parent, bool autoOpen, Sounds sounds)
{
    auto panel = make ? std::dynamic_pointer_cast<Panel>(make()) : nullptr;
    if (!panel)
        return nullptr;
    panel->initObj = initObj;
    panel->offsets = offsets;
    panel->centerOnScreen = centerOnScreen;
    panel->lockBackground = lockBackground;
    panel->sounds = std::move(sounds);
    panel->transition = std::move(transition);
    panel->popUps_ = this;
    panel->setVisible(false);
    if (parent)
        parent->addChild(panel);
    else
        addToLayer(panel);

    // The listeners capture a bare pointer: a shared one stored inside the panel's own listener
    // would make the panel keep itself alive.
    Panel* p = panel.get();
    if (autoOpen)
        p->addEventListener(
            PanelEvent::ON_CONTENT_READY,
            [this, p](platform::Event& e) {
                // An event of the same type that bubbles up from a child has another target and
                // must not open or close this panel.
                if (e.target() == p)
                    openPanel(p);
            },
            this);
    p->addEventListener(
        PanelEvent::ON_CLOSE,
        [this, p](platform::Event& e) {
            if (e.target() == p)
                closePanel(p, true);
        },
        this);
    // The listeners have to be in place by now, because init may already report that the content
    // is ready, or ask to close.
    p->init();
    // A panel that went away while it was building is never listed.
    if (p->isDisposed()) {
        // Gives back the hold on the dim if the panel still has one; otherwise the count would
        // never return to 0. The disposed panel is still returned, not null, so a caller can test
        // isDisposed.
        if (p->holdsLock_) {
            p->holdsLock_ = false;
            removeBackgroundScreen();
        }
        p->removeFromParent();
        p->popUps_ = nullptr;
        return panel;
    }
    panels_.push_back(panel);
    return panel;
}

// Offsets mean two things. For a centred panel they shift the fitted position: (100, 50) with
// offsets (10, 20) becomes (110, 70). For any other panel they are the position itself, (10, 20).
// With neither setting the panel stays where it is.
void PopUpManager::place(Panel& panel)
{
    if (panel.centerOnScreen) {
        AlignUtil::fit(AlignUtil::stageRect(), &panel);
        if (panel.offsets)
            panel.setPosition(panel.x() + panel.offsets->x, panel.y() + panel.offsets->y);
    } else if (panel.offsets) {
        panel.setPosition(panel.offsets->x, panel.offsets->y);
    }
}

void PopUpManager::holdFirstFrame(Panel& panel, bool dimShown)
{
    // Drawn ahead where it stands once open, before the transition takes it out of sight.
    platform::Stage* stage = panel.stage();
    if (stage)
        stage->prepareDraw(panel);
    // The dim is made transparent until the first frame is released, but only if this panel
    // brought it up; one already shown for another panel would visibly blink. The callback owns
    // the quad and a copy of the alpha, so it needs nothing from the manager.
    std::function<void()> released;
    // The dim still catches every touch meanwhile.
    if (panel.holdsLock_ && !dimShown && quad_) {
        quad_->setAlpha(0);
        released = [quad = quad_, alpha = BACKGROUND_SCREEN_ALPHA()] { quad->setAlpha(alpha); };
    }
    panel.firstFrame_.start(juggler_, stage, std::move(released));
}

// Must run when the panel stands in its final open state, because the opening tween takes the
// current values as its end. For an opening alpha of 0 on a panel at alpha 1, the tween runs from
// 0 to 1.
void PopUpManager::buildTransitions(Panel& panel)
{
    auto& juggler = juggler_;
    // Reopening builds new tweens, and the old ones must not go on driving the same properties.
    for (auto* t : {panel.openTransition.get(), panel.closeTransition.get()})
        if (t)
            t->kill();
    panel.openTransition.reset();
    panel.closeTransition.reset();
    if (!panel.transition)
        return;
    const PanelTransition tr = panel.transition->resolved();
    auto self = std::static_pointer_cast<Panel>(panel.shared_from_this());
    // A separate closing tween exists only for a paired transition with closing values. Without it
    // closePanel plays the opening tween backwards.
    if (tr.pair && tr.close && !tr.close->empty()) {
        auto t = juggler.tween(self, transitionDuration_);
        for (const auto& [name, v] : *tr.close)
            if (auto prop = displayProperty(panel, name))
                t->to(*prop, v);
        t->pause();
        panel.closeTransition = t;
    }
    if (tr.open && !tr.open->empty()) {
        auto t = juggler.tween(self, transitionDuration_);
        for (const auto& [name, v] : *tr.open)
            if (auto prop = displayProperty(panel, name))
                t->fromTo(*prop, v, prop->read());
        t->pause();
        // Comes after the loop, which has read the end values by then. Applied earlier, the start
        // values would be read as the end as well and nothing would move.
        applyDisplayValues(panel, *tr.open);
        panel.openTransition = t;
    }
}

// These four read the current settings on each call, but the quad takes its colour only once, when
// it is first built.
uint32_t PopUpManager::BACKGROUND_SCREEN_COLOR() { return UiSettings::current().panelDimColor; }
float PopUpManager::BACKGROUND_SCREEN_ALPHA() { return UiSettings::current().panelDimAlpha; }
const std::string& PopUpManager::PANEL_OPEN_SOUND() { return UiSettings::current().panelOpenSound; }
const std::string& PopUpManager::PANEL_CLOSE_SOUND() { return UiSettings::current().panelCloseSound; }

void PopUpManager::playSound(const std::string& id)
{
    if (sounds_ && !id.empty())
        sounds_->playSound(id, SOUND_VOLUME);
}

// Also used to reopen a panel that was closed without removal. The order matters: lock and
// stacking, reset and placement, first frame, then the transitions, which read the values set
// before them.
void PopUpManager::openPanel(Panel* panel)
{
    if (!panel || panel->isDisposed())
        return;
    panel->closing_ = false;
    // Read before addBackgroundScreen raises the count: false for the first locking panel, true
    // for a second one opened over it.
    const bool dimShown = lockingPanels > 0;
    if (panel->lockBackground) {
        // The flag lets a panel count once however often it is opened, so that one release
        // balances it.
        if (!panel->holdsLock_) {
            panel->holdsLock_ = true;
            addBackgroundScreen();
        }
        // The quad has just been added to the layer, so the panel is moved to the end of its
        // parent's children to stand above it.
        if (auto* parent = panel->parent())
            parent->setChildIndex(panel, parent->numChildren() - 1);
    }
    panel->setScaleX(1);
    panel->setScaleY(1);
    panel->setAlpha(1);
    panel->setVisible(true);
    place(*panel);
    holdFirstFrame(*panel, dimShown);
    buildTransitions(*panel);
    if (auto open = panel->openTransition) {
        open->onComplete([panel] {
            PanelEvent e(PanelEvent::ON_OPEN_TRANSITION_COMPLETE);
            panel->dispatchEvent(e);
        });
        open->restart();
        // The defaults are stored in the panel as an opening and closing pair, which is why both
        // ids must be set; closePanel later reads the second one. A panel with no opening
        // transition skips this block and opens silently.
        if (!panel->sounds && !PANEL_OPEN_SOUND().empty() && !PANEL_CLOSE_SOUND().empty())
            panel->sounds = std::vector<std::string>{PANEL_OPEN_SOUND(), PANEL_CLOSE_SOUND()};
        if (panel->sounds && !panel->sounds->empty())
            playSound((*panel->sounds)[0]);
    }
}

// With a transition the panel goes away when the tween completes. Without one, finish runs before
// this call returns, so with remove set the panel is already disposed by then.
void PopUpManager::closePanel(Panel* panel, bool remove)
{
    // A second close while the first plays, or one after disposal, would release the quad
    // twice and dispose twice.
    if (!panel || panel->isDisposed() || panel->closing_)
        return;
    panel->closing_ = true;
    // The dim is released when closing starts, not when it ends, so the screen beneath is free
    // while the panel still animates.
    if (panel->lockBackground && panel->holdsLock_) {
        panel->holdsLock_ = false;
        removeBackgroundScreen();
    }
    auto finish = [this, panel, remove] {
        if (remove) {
            removePanel(panel);
        } else {
            panel->setVisible(false);
            panel->closing_ = false; // hidden, not closing: it may be opened or removed later
        }
    };
    if (auto closing = panel->closeTransition) {
        closing->onComplete(finish);
        closing->restart();
        PanelEvent e(PanelEvent::ON_CLOSE_TRANSITION_START);
        panel->dispatchEvent(e);
        // The panel's own closing sound when it names its sounds (none is silence).
        playSound(panel->sounds ? (panel->sounds->size() > 1 ? (*panel->sounds)[1] : std::string())
                                : PANEL_CLOSE_SOUND());
    } else if (auto open = panel->openTransition) {
        // Replaces the completion handler that openPanel set, so the reversed tween ends in finish
        // and does not report an opening.
        open->onComplete(finish);
        open->reverse();
        PanelEvent e(PanelEvent::ON_CLOSE_TRANSITION_START);
        panel->dispatchEvent(e);
        // The default closing sound gets here through panel->sounds, where openPanel put it.
        if (panel->sounds && panel->sounds->size() > 1)
            playSound((*panel->sounds)[1]);
    } else {
        finish();
    }
}

void PopUpManager::removePanel(Panel* panel)
{
    if (!panel)
        return;
    auto it = std::find_if(panels_.begin(), panels_.end(), [panel](const spPanel& p) { return p.get() == panel; });
    // A panel closed during its init is not listed yet, so its own shared pointer is used. Holding
    // one keeps the panel alive through the steps below, as leaving its parent and the list may
    // drop the other owners.
    spPanel keep = it != panels_.end() ? *it : std::static_pointer_cast<Panel>(panel->shared_from_this());
    // Removed without closing: the quad must not stay locked for it.
    if (panel->holdsLock_) {
        panel->holdsLock_ = false;
        removeBackgroundScreen();
    }
    panel->removeFromParent();
    panel->removeListenersOf(this);
    panel->dispose();
    panel->popUps_ = nullptr;
    // Searched again because the calls above may have changed the list and made the earlier
    // iterator invalid.
    it = std::find(panels_.begin(), panels_.end(), keep);
    if (it != panels_.end())
        panels_.erase(it);
}

void PopUpManager::closeAllPanels()
{
    // Works on a copy, since a panel without a transition is erased from panels_ while the loop
    // runs.
    const std::vector<spPanel> all = panels_;
    for (const auto& p : all)
        closePanel(p.get(), true);
}

// Called once for each hold a panel takes. One quad serves them all and is built on first use,
// then resized to the stage.
void PopUpManager::addBackgroundScreen()
{
    const auto w = static_cast<float>(AlignUtil::STAGE_WIDTH());
    const auto h = static_cast<float>(AlignUtil::STAGE_HEIGHT());
    if (!quad_)
        quad_ = std::make_shared<platform::Quad>(w, h, BACKGROUND_SCREEN_COLOR());
    else
        quad_->setNaturalSize(w, h);
    // Set again on each use, because holdFirstFrame may have turned the same quad transparent.
    quad_->setAlpha(BACKGROUND_SCREEN_ALPHA());
    ++lockingPanels;
    addToLayer(quad_);
}

// While other panels still hold the dim, the quad moves one place down instead of leaving. With
// children A, quad, B and B closing, the swap gives quad, A, B: the dim is now behind A, and B can
// play its closing on top.
void PopUpManager::removeBackgroundScreen()
{
    if (lockingPanels > 0)
        --lockingPanels;
    if (!quad_)
        return;
    auto* parent = quad_->parent();
    if (lockingPanels == 0) {
        // Only taken off the display; quad_ keeps it for the next locking panel.
        if (parent)
            parent->removeChild(quad_.get());
        return;
    }
    if (parent) {
        const int i = parent->getChildIndex(quad_.get());
        if (i > 0)
            parent->swapChildrenAt(i, i - 1);
    }
}

void PopUpManager::resizeBackgroundScreen()
{
    if (quad_)
        quad_->setNaturalSize(static_cast<float>(AlignUtil::STAGE_WIDTH()), static_cast<float>(AlignUtil::STAGE_HEIGHT()));
}

void PopUpManager::onResize()
{
    // A copy again, as a panel's own resize handling may close panels and so change the list.
    const std::vector<spPanel> all = panels_;
    for (const auto& p : all) {
        if (p->isDisposed())
            continue;
        // The panel lays itself out for the new shape first; then it is fitted and centred.
        p->onResize();
        place(*p);
    }
    resizeBackgroundScreen();
}

// Hover tooltips.

void PopUpManager::assignToolTip(ToolTipText text, DisplayObject* target, std::optional<std::string> align,
                                 std::optional<platform::Point> offset, int fixedWidth, const platform::Value& style,
                                 int padding, std::optional<Scale9Texture> texture,
                                 platform::DisplayObjectContainer* parent)
{
    if (!target)
        return;
    // An existing ToolTip of this target is updated and passed on, so assignCustomToolTip finds
    // the same bubble and does not dispose it. A custom bubble is not a ToolTip, so a new one is
    // made and takes its place.
    platform::spDisplayObject bubble;
    if (auto it = toolTips_.find(target); it != toolTips_.end())
        if (auto tip = std::dynamic_pointer_cast<ToolTip>(it->second.bubble)) {
            tip->setParameters(std::move(text), style, fixedWidth, padding, std::move(texture));
            tip->update();
            bubble = tip;
        }
    if (!bubble)
        bubble = std::make_shared<ToolTip>(std::move(text), style, fixedWidth, padding, std::move(texture));
    assignCustomToolTip(bubble, target, std::move(align), offset, parent);
}

void PopUpManager::assignCustomToolTip(const platform::spDisplayObject& bubble, DisplayObject* target,
                                      std::optional<std::string> align, std::optional<platform::Point> offset,
                                      platform::DisplayObjectContainer* parent)
{
    // A null bubble leaves the tip already assigned in place; clearToolTip is what removes one.
    if (!target || !bubble)
        return;
    if (auto it = toolTips_.find(target); it != toolTips_.end()) {
        if (it->second.bubble != bubble) {
            juggler_.removeTweens(it->second.bubble.get());
            it->second.bubble->removeFromParent();
            it->second.bubble->dispose();
        }
        // Without this, assigning a second time would leave two sets of handlers on the target.
        target->removeListenersOf(this);
        toolTips_.erase(it);
    }
    ToolTipEntry entry{bubble, align.value_or(ToolTip::DEFAULT_ALIGN), offset.value_or(ToolTip::DEFAULT_OFFSET),
                       parent ? parent : ToolTip::DEFAULT_PARENT(), target->weak_from_this()};
    // The bubble can lie under the pointer. If it took touches, the target would lose its hover
    // and the bubble would hide as soon as it appeared.
    bubble->setTouchable(false);
    bubble->removeFromParent();
    toolTips_[target] = std::move(entry);
    target->on<platform::TouchEvent>(platform::DisplayEvents::TOUCH, this,
                                     [this, target](platform::TouchEvent& e) { onToolTipTouch(target, e); });
    // A target that leaves the stage gets no further touch to end the hover, so the bubble is
    // hidden from here.
    target->addEventListener(
        platform::DisplayEvents::REMOVED_FROM_STAGE,
        [this, target](platform::Event&) {
            if (auto it = toolTips_.find(target); it != toolTips_.end())
                hideToolTip(it->second);
        },
        this);
}

platform::spDisplayObject PopUpManager::getToolTip(DisplayObject* target) const
{
    auto it = toolTips_.find(target);
    return it == toolTips_.end() ? nullptr : it->second.bubble;
}

void PopUpManager::clearToolTip(DisplayObject* target)
{
    auto it = toolTips_.find(target);
    if (it == toolTips_.end())
        return;
    if (auto& b = it->second.bubble) {
        juggler_.removeTweens(b.get());
        b->removeFromParent();
        b->dispose();
    }
    // Looked up through the weak reference, not the bare key, because the target may already be
    // destroyed.
    if (auto t = it->second.target.lock())
        t->removeListenersOf(this);
    toolTips_.erase(it);
}

// A hover shows the bubble or moves it along with the pointer. Any other phase, or no touch on the
// target, hides it.
void PopUpManager::onToolTipTouch(DisplayObject* target, platform::TouchEvent& e)
{
    auto it = toolTips_.find(target);
    if (it == toolTips_.end())
        return;
    ToolTipEntry& entry = it->second;
    const platform::Touch* t = e.getTouch(target);
    if (t && t->phase == platform::TouchPhase::Hover) {
        auto& bubble = entry.bubble;
        // The fade is set up when the bubble is first attached; later hovers skip this and just
        // reposition it.
        if (entry.parent && bubble->parent() != entry.parent) {
            juggler_.removeTweens(bubble.get());
            entry.parent->addChild(bubble);
            bubble->setAlpha(1);
            auto fade = juggler_.tween(bubble, ToolTip::TOOLTIP_FADE_TIME, ToolTip::TOOLTIP_FADE_EASING);
            fade->fromTo(platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*bubble), 0, 1)
                .setDelay(ToolTip::TOOLTIP_DELAY());
            // Keeps the bubble invisible while the delay runs, before the fade from 0 to 1 begins.
            bubble->setAlpha(0);
            // Text with a source is refreshed each time the bubble is attached. This comes before
            // placeToolTip, which measures the bubble's size.
            if (auto tip = std::dynamic_pointer_cast<ToolTip>(bubble); tip && tip->text().source)
                tip->update();
        }
        if (entry.parent)
            placeToolTip(entry, *t);
        return;
    }
    hideToolTip(entry);
}

void PopUpManager::hideToolTip(ToolTipEntry& entry)
{
    auto& bubble = entry.bubble;
    if (!bubble || !entry.parent || bubble->parent() != entry.parent)
        return;
    juggler_.removeTweens(bubble.get());
    // The callback holds a bare pointer, so code that drops a bubble removes its tweens first, as
    // clearToolTip does.
    DisplayObject* b = bubble.get();
    juggler_
        .tween(bubble, ToolTip::TOOLTIP_FADE_TIME, ToolTip::TOOLTIP_FADE_EASING)
        ->to(platform::property<&DisplayObject::alpha, &DisplayObject::setAlpha>(*bubble), 0)
        .onComplete([b] { b->removeFromParent(); });
}

void PopUpManager::placeToolTip(ToolTipEntry& entry, const platform::Touch& touch)
{
    DisplayObject& bubble = *entry.bubble;
    // The part before the first dash sets the horizontal side and the rest the vertical one. A
    // part that matches no constant leaves its coordinate at 0 before the conversion below.
    const auto dash = entry.align.find('-');
    const std::string h = entry.align.substr(0, dash);
    const std::string v = dash == std::string::npos ? std::string() : entry.align.substr(dash + 1);
    const float px = std::trunc(touch.globalX), py = std::trunc(touch.globalY);
    const float ox = std::trunc(entry.offset.x), oy = std::trunc(entry.offset.y);
    const float w = bubble.width(), bh = bubble.height();
    float x = 0, y = 0;
    // With the pointer at x 300, a bubble 80 wide and an offset of 10, left gives 210, centre 260
    // and right 310. The offset has no effect on a centred axis.
    if (h == AlignUtil::ALIGN_LEFT)
        x = px - w - ox;
    else if (h == AlignUtil::ALIGN_CENTER)
        x = px - w / 2;
    else if (h == AlignUtil::ALIGN_RIGHT)
        x = px + ox;
    if (v == AlignUtil::ALIGN_TOP)
        y = py - bh - oy;
    else if (v == AlignUtil::ALIGN_MIDDLE)
        y = py - bh / 2;
    else if (v == AlignUtil::ALIGN_BOTTOM)
        y = py + oy;
    platform::Point p{x, y};
    if (auto* layer = referenceLayer())
        p = layer->globalToLocal(p);
    // Kept inside the logical stage; a bubble larger than the stage sits at 0.
    const platform::Stage* stage = bubble.stage();
    const float sw = stage ? static_cast<float>(stage->stageWidth()) : static_cast<float>(AlignUtil::STAGE_WIDTH());
    const float sh = stage ? static_cast<float>(stage->stageHeight()) : static_cast<float>(AlignUtil::STAGE_HEIGHT());
    // The far edge is checked before the near one. On a stage 800 wide, a bubble of 100 at 750
    // moves back to 700; one of 900 is first put at -100 and then at 0, so its start stays in
    // view.
    if (p.x + w > sw)
        p.x = sw - w;
    if (p.x < 0)
        p.x = 0;
    if (p.y + bh > sh)
        p.y = sh - bh;
    if (p.y < 0)
        p.y = 0;
    bubble.setPosition(p.x, p.y);
}

} // namespace core
