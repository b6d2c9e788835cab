#pragma once

#include "core/ui/Button.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

#include <string>

namespace game {

struct SettingsServices;

// One row of the language panel: background, flag, the language's own name and a tick box. A
// touch anywhere on the row ticks its box.
class LocaleItem : public platform::Sprite {
public:
    LocaleItem(const SettingsServices& settings, std::string code, const std::string& name);
    ~LocaleItem() override;

    const std::string& code() const { return code_; }
    const core::spButton& selectedButton() const { return selectedButton_; }
    const platform::spImage& flag() const { return flag_; }
    const platform::spTextField& nameField() const { return name_; }
    void dispose() override;

private:
    std::string code_;
    platform::spImage support_, flag_;
    platform::spTextField name_;
    core::spButton selectedButton_;

    void onTouch(platform::TouchEvent& e);
};

using spLocaleItem = std::shared_ptr<LocaleItem>;

} // namespace game
