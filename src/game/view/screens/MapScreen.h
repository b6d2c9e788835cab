#pragma once

#include "core/ui/Button.h"
#include "core/ui/Screen.h"
#include "core/ui/TouchSheet.h"
#include "game/view/ViewServices.h"
#include "game/view/bars/CurrencyBar.h"
#include "game/view/bars/LivesBar.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/map/Map.h"
#include "platform/skeleton/Armature.h"
#include "platform/value/Value.h"

#include <memory>
#include <string>

namespace game {

// The screen between levels: the level map in its drag sheet, the coin and lives bars, the
// settings bar and the side buttons. Its children are built at each show and freed at each hide.
class MapScreen : public core::Screen {
public:
    // The installed game settings' switches and currencies (GameSettings).
    static bool ENABLE_COINS();
    static bool ENABLE_GIFTS();
    static bool ENABLE_STORY();
    static bool ENABLE_DAILY_BONUS();
    static bool ENABLE_CASH();
    static bool ENABLE_EXPERIENCE();
    static bool ENABLE_TOTAL_SCORE();
    static bool ENABLE_PROFILE();
    static bool ENABLE_PERMANENT_HELPERS();
    static constexpr int SECTIONS = 15;
    // The automatic daily bonus is tried this long after a show, and again at this pace while a
    // panel is open.
    static constexpr double DAILY_BONUS_DELAY = 1;
    static constexpr double DAILY_BONUS_WAIT = 0.5;
    static constexpr float BONUS_SLIDE_DISTANCE = 200;
    static constexpr double BONUS_SLIDE_DELAY = 1;
    static constexpr double BONUS_SLIDE_TIME = 1.5;

    explicit MapScreen(ViewServices services);
    ~MapScreen() override;

    void show(const platform::Value& initObj = platform::Value()) override;
    void hide() override;
    void dispose() override;
    void updateButtons();
    void layout();

    bool built() const { return created; }
    bool welcomePanelDisplayed() const { return welcomePanelDisplayed_; }
    const spMap& map() const { return map_; }
    const core::spTouchSheet& sheet() const { return sheet_; }
    const std::shared_ptr<CurrencyBar>& currencyBar() const { return currencyBar_; }
    const std::shared_ptr<LivesBar>& livesBar() const { return livesBar_; }
    const std::shared_ptr<SettingsBar>& settingsBar() const { return settingsBar_; }
    const core::spButton& giftsButton() const { return giftsButton_; }
    const core::spButton& storyButton() const { return storyButton_; }
    const core::spButton& moreGamesButton() const { return moreGamesButton_; }
    const core::spButton& dailyBonusButton() const { return dailyBonusButton_; }
    const core::spButton& offlineIcon() const { return offlineIcon_; }
    const core::spButton& fbButton() const { return fbButton_; }
    const core::spButton& fbEarnButton() const { return fbEarnButton_; }

private:
    ViewServices services_;
    spMap map_;
    core::spTouchSheet sheet_;
    std::shared_ptr<CurrencyBar> currencyBar_;
    std::shared_ptr<LivesBar> livesBar_;
    std::shared_ptr<SettingsBar> settingsBar_;
    core::spButton giftsButton_, storyButton_, moreGamesButton_, dailyBonusButton_, offlineIcon_, fbButton_,
        fbEarnButton_, contactButton_;
    platform::spArmature spider_;
    std::shared_ptr<platform::DisplayObject> giftsBadge_, bonusBadge_;
    bool welcomePanelDisplayed_ = false;
    // Owns the pending automatic daily-bonus attempt.
    char bonusAttempt_ = 0;

    std::string view() const;
    void build();
    void freeChildren();
    core::spButton sideButton(const std::string& textureName, const std::string& labelKey,
                              const std::vector<platform::Value>& params, std::function<void()> action);
    void anchorRight(platform::DisplayObject* part, const std::string& key, bool bottom);
    void addGiftsBadge();
    void addBonusBadge();
    std::shared_ptr<platform::DisplayObject> placeBadge(core::Button& button, int type, const std::string& pointKey,
                                                        const std::string& buttonKey);
    void attemptDailyBonus(bool settle = false);
    void onPlayerReload();
    void onZoneUnlocked();
    void onLocaleChange();
    void onSocialLogin();
    // Opens the dialog an OpenPanelEvent or OpenAlertEvent asks for.
    template <typename Request>
    void request(Request e) { services_.send(e); }
    void changeScreen(const std::string& name);
};

} // namespace game
