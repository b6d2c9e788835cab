#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/ToolTip.h"
#include "game/view/bars/BarServices.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"
#include "platform/skeleton/Armature.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class HelpersModel;
class UserModel;

// The row of in-game booster buttons. A short tap uses a booster from the stock the build counted
// or has it bought; a hold shows what it does. A button is enabled only while its booster can act
// now, and every button is off while a board booster runs and outside active play (the start
// sequence's flights and the finale).
class HelpersBar : public platform::Sprite {
public:
    static constexpr const char* RESHUFFLE_BOARD = "shuffle";
    static constexpr const char* SMASH_TILE = "smash";
    static constexpr const char* EXPLODE_BOMBS = "detonator";
    static constexpr const char* SWAP_TILES = "switch";
    static constexpr const char* REMOVE_LOCKER = "removeLocker";
    static constexpr int MAX_BUTTONS = 5;
    static constexpr double IDLE_MIN_MS = 13000;
    static constexpr double IDLE_SPREAD_MS = 5000;
    static constexpr int TOOLTIP_WIDTH = 250;

    struct Services {
        BarServices bars;
        HelpersModel* helpers = nullptr;
        const UserModel* user = nullptr;
        // The boosters' animations, once the game's atlases are in; none when either is missing.
        core::AnimationsManager* animations = nullptr;
        const core::AssetsManager* assets = nullptr;
        ViewServices::Atlases gameAtlases;
        // Whether the tutorial step of that id is showing now. Empty: none is.
        std::function<bool(const std::string& stepId)> tutorialDisplayed;
        // Milliseconds of the run; the bar's juggler's time when empty.
        std::function<double()> nowMs;
        static Services from(const ViewServices& view);
    };

    explicit HelpersBar(Services services);
    ~HelpersBar() override;
    void dispose() override;

    const std::vector<core::spButton>& buttons() const { return buttons_; }
    core::spButton button(const std::string& id) const;
    std::string counterText(const std::string& id) const;
    const std::shared_ptr<core::ToolTip>& tooltip() const { return tooltip_; }
    const std::vector<platform::spArmature>& armatures() const { return armatures_; }
    int levelNo() const { return levelNo_; }

    // Builds the buttons for the level in the current orientation.
    void build();
    // Touch handling of one button (the buttons hand every touch here).
    void onButtonTouch(platform::TouchEvent& e, core::Button& b);

private:
    Services s_;
    int levelNo_ = 0;
    bool running_ = false;
    bool followLocks_ = false;
    bool followBombs_ = false;
    bool followData_ = false;
    // One button of the build: its booster and the uses from stock it still holds (1 or 0).
    struct Slot {
        std::string helper;
        int qnt = 0;
        core::spButton button;
        platform::spTextField counter;
    };
    std::vector<core::spButton> buttons_;
    std::vector<Slot> slots_;
    std::vector<platform::spArmature> armatures_;
    platform::DelayedCallPtr idleTimer_;
    bool idleTimerSet_ = false;
    std::shared_ptr<core::ToolTip> tooltip_;
    platform::DelayedCallPtr tooltipTimer_;
    double touchStart_ = 0;

    void clear();
    void applyRules();
    void disableAll();
    void onExecuteHelper(const std::string& id);
    void onCompleteHelper();
    void onHelpersDataChange(const std::string& id);
    const Slot* slot(const std::string& id) const;
    Slot* slotOf(const core::Button& b);
    void useBooster(Slot& slot);
    void showTooltip(const std::string& id, platform::Point at);
    void hideTooltip();
    void startIdle();
    void scheduleIdle();
    void playRandomIdle();
    bool active() const;
    double now() const;
    std::string tooltipText(const std::string& id) const;
};

using spHelpersBar = std::shared_ptr<HelpersBar>;

} // namespace game
