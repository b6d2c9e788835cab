#pragma once

#include "core/ui/Button.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"

#include <memory>

namespace game {

class SettingsPanel;

// The settings toggle in the stage's bottom-left corner. Every bar of the run shares one settings
// panel, which grows out of that corner and closes on any action in it or any touch outside it.
class SettingsBar : public platform::Sprite {
public:
    static constexpr const char* SELECT = "select";

    SettingsBar();
    ~SettingsBar() override;

    // Removes and frees the shared panel; the next press builds a new one.
    static void clearPanel();
    // Empty until the first press (and again after clearPanel).
    static std::shared_ptr<SettingsPanel> panel();

    const core::spButton& settingsButton() const { return button_; }
    // Leaves the shared panel alone.
    void dispose() override;

private:
    static inline std::shared_ptr<SettingsPanel> panel_;
    core::spButton button_;
    platform::DisplayObject* root_ = nullptr;

    void onButton();
    void closePanel();
    void onRootTouch(platform::TouchEvent& e);
    void place();
    static void anchorPanel();
};

using spSettingsBar = std::shared_ptr<SettingsBar>;

} // namespace game
