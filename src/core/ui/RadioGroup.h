#pragma once

#include "core/ui/Button.h"

#include <functional>
#include <vector>

namespace core {

// Toggle buttons of which one is selected at a time (tabs, the rows of a list). The selected
// button is made untouchable so it cannot unselect itself; disabled buttons are passed over.
class RadioGroup {
public:
    using OnChange = std::function<void()>;

    explicit RadioGroup(const std::vector<spButton>& buttons = {}, OnChange onChange = {}, int selectedIndex = -1);
    ~RadioGroup();
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;

    // Only toggle buttons not yet in the group are taken.
    void addButton(const spButton& button);
    void removeButton(const spButton& button);
    void removeButtonAt(int index);
    spButton getButtonAt(int index) const;
    int numButtons() const { return static_cast<int>(buttons_.size()); }
    const std::vector<spButton>& buttons() const { return buttons_; }

    const spButton& selectedButton() const { return selected_; }
    void setSelectedButton(const spButton& button) { select(button); }
    int selectedIndex() const;
    void setSelectedIndex(int index);

    OnChange onChange;

private:
    std::vector<spButton> buttons_;
    spButton selected_;

    void select(const spButton& button);
};

} // namespace core
