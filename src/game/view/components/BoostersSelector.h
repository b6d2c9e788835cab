#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "game/view/components/BoosterToolTip.h"
#include "platform/anim/DelayedCall.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TouchEvent.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace game {

class HelpersModel;
class UserModel;

// The picker of up to four pre-level boosters on the level start panel. A chosen booster's price
// is taken from the coins shown at once (in memory only); the panel pays for real at Play.
class BoostersSelector : public platform::Sprite {
public:
    static constexpr const char* ADDITIONAL_MOVES = "moves";
    static constexpr const char* ADDITIONAL_TIME = "time";
    static constexpr const char* BONUS_TILE = "bonusTile";
    static constexpr const char* WILDCARD_TILE = "wildcardTile";
    static constexpr const char* ADD_VOWEL = "addVowel";
    static constexpr int MAX_BOOSTERS = 4;

    // The chosen ids in the order of the taps.
    const std::vector<std::string>& selectedBoosters() const { return selected_; }

    BoostersSelector(const ViewServices& services, int levelNo);
    ~BoostersSelector() override;
    void dispose() override;

    int levelNo() const { return levelNo_; }
    // The current prices of the chosen boosters.
    int boostersCost() const;
    const std::vector<core::spButton>& buttons() const { return buttons_; }
    core::spButton button(const std::string& id) const;
    platform::spTextField costText(const std::string& id) const;
    platform::spImage coinSymbol(const std::string& id) const;
    const spBoosterToolTip& tooltip() const { return tooltip_; }
    bool tooltipShown() const { return tooltip_ && tooltip_->parent(); }

    void onButtonTouch(platform::TouchEvent& e, core::Button& b);

private:
    int levelNo_;
    ViewServices services_;
    std::vector<std::string> selected_;
    std::vector<core::spButton> buttons_;
    std::map<std::string, core::spButton> byId_;
    std::map<std::string, platform::spTextField> costs_;
    std::map<std::string, platform::spImage> coins_;
    spBoosterToolTip tooltip_;
    platform::DelayedCallPtr tooltipTimer_;
    double touchStart_ = 0;
    bool listening_ = false;

    void createChildren();
    void onTap(core::Button& b);
    void showState(core::Button& b, bool selected);
    void showTooltip(core::Button& b);
    void hideTooltip();
    void refreshPrices();
    int price(const std::string& id) const;
    double now() const;
    bool tutorialPlaying() const;
};

using spBoostersSelector = std::shared_ptr<BoostersSelector>;

} // namespace game
