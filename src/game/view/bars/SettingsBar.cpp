/*
 * Runs a toggle button that opens and closes a settings panel kept in the settings services, not
 * in the bar. The first press builds the panel and stores it with keepPanel; later presses, also
 * from another bar with the same services, find it through panel(). The button's selected state
 * decides between opening and closing, so closePanel clears it as well. Root view touches and the
 * SELECT event can close the panel too, and RESIZE places button and panel anew.
 */
#include "game/view/bars/SettingsBar.h"

#include "core/events/ScreenEvent.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/utils/AlignUtil.h"
#include "game/view/panels/SettingsPanel.h"
#include "game/view/panels/SettingsServices.h"
#include "platform/event/EventDispatcher.h"

namespace game {

using core::AlignUtil;

// Without settingsViews the bar makes services of its own, so settings_ is never null and is
// dereferenced unchecked. Its panel is then not shared with bars built from other services.
SettingsBar::SettingsBar(const ViewServices& services)
    : settings_(services.settingsViews ? services.settingsViews : std::make_shared<SettingsServices>())
{
    const SettingsServices& s = *settings_;
    button_ = core::Button::createToggleButton(s.texture("bars/settingsButton"), s.texture("bars/settingsButtonOpen"),
                                               [this](const std::vector<platform::Value>&) { onButton(); });
    addChild(button_);
    place();

    root_ = s.rootView();
    if (root_)
        root_->addEventListener(
            platform::DisplayEvents::TOUCH, [this](platform::Event& e) { onRootTouch(static_cast<platform::TouchEvent&>(e)); },
            this);
    if (auto* d = s.events()) {
        d->addEventListener(
            core::ScreenEvent::RESIZE,
            [this](platform::Event&) {
                place();
                anchorPanel();
            },
            this);
        d->addEventListener(SELECT, [this](platform::Event&) { closePanel(); }, this);
    }
}

SettingsBar::~SettingsBar()
{
    if (!isDisposed())
        SettingsBar::dispose();
}

std::shared_ptr<SettingsPanel> SettingsBar::panel() const { return settings_->panel(); }

void SettingsBar::clearPanel() const { settings_->clearPanel(); }

void SettingsBar::dispose()
{
    if (isDisposed())
        return;
    // This listener sits on the root view and its callback captures this, so it has to come off
    // before the bar goes.
    if (root_)
        root_->removeEventListener(platform::DisplayEvents::TOUCH, this);
    root_ = nullptr;
    if (auto* d = (*settings_).events())
        d->removeListenersOf(this);
    button_.reset();
    Sprite::dispose();
}

void SettingsBar::onButton()
{
    const SettingsServices& s = *settings_;
    auto* pm = s.popUps();
    if (!pm)
        return;
    auto shared = panel();
    if (!shared) {
        // Both scales start at 0, which lets the panel grow out of its anchor. The factory below
        // captures the services by value and so does not depend on this bar.
        auto transition = core::PanelTransition::single({{"scaleX", 0}, {"scaleY", 0}});
        shared = std::static_pointer_cast<SettingsPanel>(pm->createPanel(
            [settings = settings_] { return platform::spDisplayObject(std::make_shared<SettingsPanel>(settings)); },
            transition, platform::Value(), platform::Point{0, static_cast<float>(AlignUtil::STAGE_HEIGHT())}, false, false,
            nullptr, false));
        if (!shared)
            return;
        s.keepPanel(shared);
    }
    // Repeated on every press, so a panel kept from earlier also opens at the present stage
    // height.
    anchorPanel();
    if (button_->isSelected())
        pm->openPanel(shared.get());
    else if (shared->visible())
        pm->closePanel(shared.get(), false);
}

void SettingsBar::closePanel()
{
    auto p = panel();
    if (p && p->visible())
        if (auto* pm = (*settings_).popUps())
            pm->closePanel(p.get(), false);
    // Cleared even when no panel is showing. A button left selected would be toggled off by the
    // next press and take the closing branch.
    if (button_)
        button_->setSelected(false);
}

void SettingsBar::onRootTouch(platform::TouchEvent& e)
{
    if (isDisposed() || !button_)
        return;
    for (const platform::Touch& touch : e.touches()) {
        const platform::Touch* t = &touch;
        // Only the start of a touch counts. One on the button is left to onButton: closing the
        // panel here first would make the toggle open it again.
        if (t->phase != platform::TouchPhase::Began || t->isTouching(button_.get()))
            continue;
        auto p = panel();
        // A touch inside the panel normally leaves it open. With a stage 640 high and a button of
        // 80 by 80, the exception covers x up to 80 and y from 560 on.
        if (p && t->isTouching(p.get())) {
            // The corner square under the settings button closes even where the panel covers it.
            bool corner = t->globalX <= button_->width() &&
                          t->globalY >= static_cast<float>(AlignUtil::STAGE_HEIGHT()) - button_->height();
            if (!corner)
                continue;
        }
        closePanel();
        return;
    }
}

void SettingsBar::place()
{
    if (!button_)
        return;
    std::string key = layoutView("SettingsBar") + ".settingsButton";
    core::LayoutManager::position(button_.get(), platform::Value(key));
    bool landscape = AlignUtil::STAGE_WIDTH() >= AlignUtil::STAGE_HEIGHT();
    // The position just applied is in design coordinates, so the stage height has to be worked in.
    // A design height of 640 with the button at y 560 leaves 80 to the bottom; on a stage 720 high
    // the button moves to 640.
    platform::Point design = core::LayoutManager::getDefaultLayoutSize(landscape);
    // Kept at the design's distance from the bottom edge, whatever the stage's height.
    if (design.y > 0)
        button_->setY(static_cast<float>(AlignUtil::STAGE_HEIGHT()) - (design.y - button_->y()));
}

void SettingsBar::anchorPanel()
{
    auto p = panel();
    if (!p)
        return;
    platform::Point corner{0, static_cast<float>(AlignUtil::STAGE_HEIGHT())};
    p->offsets = corner;
    p->setPosition(corner.x, corner.y);
}

} // namespace game
