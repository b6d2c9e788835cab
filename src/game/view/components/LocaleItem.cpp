/*
 * Builds one selectable language row and turns a touch on the row into a press of its tick box.
 * The constructor creates the children and places each from a named layout entry; onTouch then
 * selects the box and sends the button's own event. Whoever listens to the button therefore hears
 * row touches too, and the row itself needs no event of its own.
 */
#include "game/view/components/LocaleItem.h"

#include "core/managers/LayoutManager.h"
#include "core/utils/DisplayUtil.h"
#include "game/view/panels/SettingsServices.h"

namespace game {

LocaleItem::LocaleItem(const SettingsServices& s, std::string code, const std::string& name) : code_(std::move(code))
{
    support_ = std::make_shared<platform::Image>(s.texture("panels/langSlotBack"));
    addChild(support_);
    core::LayoutManager::position(support_.get(), platform::Value("LocaleItem.support"));

    // A language without a flag picture simply shows none.
    if (auto texture = s.texture("flags/" + code_)) {
        flag_ = std::make_shared<platform::Image>(texture);
        flag_->setTouchable(false);
        addChild(flag_);
        core::LayoutManager::position(flag_.get(), platform::Value("LocaleItem.flag"));
    }

    name_ = core::DisplayUtil::createTextFieldFromStyle(core::LayoutManager::askStyle("LocaleItem.txtLocale"));
    name_->setText(name);
    addChild(name_);
    core::LayoutManager::position(name_.get(), platform::Value("LocaleItem.txtLocale"));

    selectedButton_ = core::Button::createToggleButton(s.texture("panels/uncheckedBox"), s.texture("panels/checkedBox"));
    addChild(selectedButton_);
    core::LayoutManager::position(selectedButton_.get(), platform::Value("LocaleItem.selectedButton"));

    // Registered with this as the owner, which is the key dispose uses to remove it; the lambda
    // holds a raw pointer and must not outlive the row.
    addEventListener(
        platform::DisplayEvents::TOUCH, [this](platform::Event& e) { onTouch(static_cast<platform::TouchEvent&>(e)); },
        this);
}

LocaleItem::~LocaleItem()
{
    // The call is qualified because virtual dispatch no longer reaches derived classes in a
    // destructor.
    if (!isDisposed())
        LocaleItem::dispose();
}

void LocaleItem::dispose()
{
    if (isDisposed())
        return;
    removeEventListener(platform::DisplayEvents::TOUCH, this);
    selectedButton_.reset();
    support_.reset();
    flag_.reset();
    name_.reset();
    Sprite::dispose();
}

void LocaleItem::onTouch(platform::TouchEvent& e)
{
    // Just the start of a touch counts, so moving or lifting the finger does nothing more.
    const platform::Touch* t = e.getTouch(this, platform::TouchPhase::Began);
    // The box handles its own touches; a ticked box stays ticked.
    if (!t || !selectedButton_ || t->isTouching(selectedButton_.get()) || selectedButton_->isSelected() ||
        !selectedButton_->isEnabled())
        return;
    selectedButton_->setSelected(true);
    // The box is selected before the event goes out, so listeners that ask isSelected already see
    // the new state.
    platform::Event triggered(core::Button::TRIGGERED);
    selectedButton_->dispatchEvent(triggered);
}

} // namespace game
