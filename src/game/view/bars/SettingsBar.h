#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"

#include <memory>

namespace game {

class SettingsPanel;
struct SettingsServices;

// The settings toggle in the stage's bottom-left corner. Every bar of the run shares one settings
// panel, which grows out of that corner and closes on any action in it or any touch outside it.
class SettingsBar : public platform::Sprite {
public:
    static constexpr const char* SELECT = "select";

    explicit SettingsBar(const ViewServices& services);
    ~SettingsBar() override;

    // The panel the bars of the app share; empty until the first press.
    std::shared_ptr<SettingsPanel> panel() const;
    // Removes and frees the shared panel; the next press builds a new one.
    void clearPanel() const;

    const core::spButton& settingsButton() const { return button_; }
    // Leaves the shared panel alone.
    void dispose() override;

private:
    std::shared_ptr<const SettingsServices> settings_;
    core::spButton button_;
    platform::DisplayObject* root_ = nullptr;

    void onButton();
    void closePanel();
    void onRootTouch(platform::TouchEvent& e);
    void place();
    void anchorPanel();
};

using spSettingsBar = std::shared_ptr<SettingsBar>;

} // namespace game
