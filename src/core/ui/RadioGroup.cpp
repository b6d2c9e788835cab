/*
 * Keeps a set of toggle buttons exclusive by listening to each one's trigger event. Taps and calls
 * from code both end in select, which switches the other buttons off and reports the change.
 */
#include "core/ui/RadioGroup.h"

#include <algorithm>

namespace core {

RadioGroup::RadioGroup(const std::vector<spButton>& buttons, OnChange change, int selectedIndex)
{
    for (const auto& b : buttons)
        addButton(b);
    // The index counts in the list passed in, including entries addButton refused: for a null
    // followed by a toggle, 1 picks the toggle although its index in the group is 0.
    if (selectedIndex >= 0 && selectedIndex < static_cast<int>(buttons.size()))
        select(buttons[static_cast<size_t>(selectedIndex)]);
    // Stored only now, so the first selection is silent.
    onChange = std::move(change);
}

RadioGroup::~RadioGroup()
{
    for (const auto& b : buttons_)
        b->removeEventListener(Button::TRIGGERED, this);
}

void RadioGroup::addButton(const spButton& button)
{
    if (!button || !button->isToggle() || std::find(buttons_.begin(), buttons_.end(), button) != buttons_.end())
        return;
    buttons_.push_back(button);
    // The listener holds a raw pointer, since a shared one stored in the button would keep the
    // button alive. The shared pointer is looked up in the list.
    button->addEventListener(
        Button::TRIGGERED,
        [this, b = button.get()](platform::Event&) {
            for (const auto& s : buttons_)
                if (s.get() == b) {
                    select(s);
                    return;
                }
        },
        this);
}

void RadioGroup::removeButton(const spButton& button)
{
    auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end())
        return;
    button->removeEventListener(Button::TRIGGERED, this);
    buttons_.erase(it);
}

void RadioGroup::removeButtonAt(int index)
{
    if (auto b = getButtonAt(index))
        removeButton(b);
}

spButton RadioGroup::getButtonAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

int RadioGroup::selectedIndex() const
{
    // A selected button that has since been removed gives -1.
    auto it = std::find(buttons_.begin(), buttons_.end(), selected_);
    return selected_ && it != buttons_.end() ? static_cast<int>(it - buttons_.begin()) : -1;
}

void RadioGroup::setSelectedIndex(int index)
{
    if (auto b = getButtonAt(index))
        select(b);
}

void RadioGroup::select(const spButton& button)
{
    if (!button)
        return;
    // Selecting the same button again restores its selected state without calling onChange.
    if (button == selected_) {
        button->setSelected(true);
        return;
    }
    // A copy: onChange may add or remove buttons.
    const std::vector<spButton> walk = buttons_;
    for (const auto& b : walk) {
        // A disabled button keeps its state, also when it is the one asked for.
        if (!b->isEnabled())
            continue;
        if (b == button) {
            b->setSelected(true);
            b->setTouchable(false);
            // Stored before the callback, which can therefore read the new selection. Buttons
            // later in the walk are switched off only after it returns.
            selected_ = b;
            if (onChange) {
                // The copy lets the callback replace onChange while it runs.
                auto cb = onChange;
                cb();
            }
        } else {
            b->setSelected(false);
            b->setTouchable(true);
        }
    }
}

} // namespace core
