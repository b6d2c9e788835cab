#pragma once

#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "platform/display/Image.h"

#include <memory>

namespace game {

struct SettingsServices;

// Sound and music switches, help, language and the one button of the present screen: exit in a
// level, back on the map, log-out elsewhere. Its origin is the stage's bottom-left corner, its
// content stands above it. Each action ends with a plain "select" on the shared dispatcher.
class SettingsPanel : public core::Panel {
public:
    // The installed game settings' switches and currencies (GameSettings).
    static bool ENABLE_HELP();
    static bool ENABLE_LOCALES();

    explicit SettingsPanel(std::shared_ptr<const SettingsServices> settings);
    ~SettingsPanel() override;

    void updateButtons();
    void dispose() override;

    const core::spButton& soundButton() const { return soundButton_; }
    const core::spButton& musicButton() const { return musicButton_; }
    const core::spButton& helpButton() const { return helpButton_; }
    const core::spButton& localeButton() const { return localeButton_; }
    const core::spButton& exitButton() const { return exitButton_; }
    const core::spButton& backButton() const { return backButton_; }
    const core::spButton& logOutButton() const { return logOutButton_; }
    const platform::spImage& flag() const { return flag_; }
    bool buttonsTouchable() const { return touchable_; }

protected:
    void createChildren() override;

private:
    std::shared_ptr<const SettingsServices> settings_;
    platform::spImage support_;
    core::spButton soundButton_, musicButton_, helpButton_, localeButton_, exitButton_, backButton_, logOutButton_;
    platform::spImage flag_;
    bool touchable_ = false;

    core::spButton addButton(core::spButton button, const char* layoutKey);
    void setButtonsTouchable(bool touchable);
    void updateFlag();
    void onSound();
    void onMusic();
    void onHelp();
    void onLocale();
    void onExit();
    void onBack();
    void onLogOut();
    void select();
};

using spSettingsPanel = std::shared_ptr<SettingsPanel>;

} // namespace game
