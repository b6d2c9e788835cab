#pragma once

#include "core/ui/Button.h"
#include "core/ui/LinearProgress.h"
#include "core/ui/Screen.h"
#include "game/view/ViewServices.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <string>

namespace game {

class SettingsBar;

// The first screen: the start picture with the loading bar while the game loads, then Play and
// the social-login button. Also the step from here into the game (moveToMap).
class StartScreen : public core::Screen {
public:
    static constexpr const char* LOADING_FONT = "Merge Pro Bold";

    explicit StartScreen(ViewServices services);

    void show(const platform::Value& initObj = platform::Value()) override;
    void hide() override;
    void updateProgress(double value);
    void showButtons();
    void moveToMap();
    void dispose() override;

    bool built() const { return created; }
    bool justLaunched() const { return justLaunched_; }
    int loadingAttempts() const { return loadingAttempts_; }
    const platform::spImage& background() const { return background_; }
    const core::spLinearProgress& loadingBar() const { return loadingBar_; }
    const platform::spTextField& percentText() const { return txtPercent_; }
    // The line under the title, in the player's language (the title picture carries no words).
    const platform::spTextField& tagline() const { return tagline_; }
    const platform::spImage& title() const { return title_; }
    const core::spButton& playButton() const { return playButton_; }
    const core::spButton& facebookButton() const { return facebookButton_; }
    const platform::spImage& currencySymbol() const { return currencySymbol_; }
    const std::shared_ptr<SettingsBar>& settingsBar() const { return settingsBar_; }

    void onPlay();
    void onFacebook();

private:
    ViewServices services_;
    platform::spTexture texture(const std::string& name) const;
    void showPercent();
    int loadingAttempts_ = 0;
    bool justLaunched_ = true;
    platform::spImage background_;
    platform::spTexture fullBackground_;
    core::spLinearProgress loadingBar_;
    platform::spTextField txtPercent_;
    platform::spImage title_;
    platform::spTextField tagline_;
    core::spButton playButton_;
    core::spButton facebookButton_;
    platform::spImage currencySymbol_;
    std::shared_ptr<SettingsBar> settingsBar_;

    void build();
    void layout();
    void releaseParts();
    void placeTitle();
    // The name's and the tagline's centres in the start picture's 1024-square design, and the
    // name's size there against its own picture's; the name never takes more of the stage's
    // width than TITLE_WIDTH_SHARE, so a tall phone shows it whole.
    static constexpr float TITLE_X = 512, TITLE_Y = 408, TITLE_DESIGN_SCALE = 0.625f;
    static constexpr float TAGLINE_X = 512, TAGLINE_Y = 488.5f;
    static constexpr float TITLE_WIDTH_SHARE = 0.92f;
    void onUserLogout();
    void onLocaleChange();
};

using spStartScreen = std::shared_ptr<StartScreen>;

} // namespace game
