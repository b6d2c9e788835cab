#pragma once

#include "game/view/ViewServices.h"
#include "core/ui/Button.h"
#include "core/ui/Panel.h"
#include "core/ui/TweenedTextField.h"
#include "game/view/components/DayBonusItem.h"
#include "game/view/components/PayTable.h"
#include "game/view/components/Slots.h"
#include "game/view/effects/GnomeAnimation.h"
#include "platform/display/Image.h"
#include "platform/display/TextField.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

// The daily bonus: the slot machine, the pay table, the five return-day cells, the total and the
// return bonus. After the spin coins fly from the winning row and the return day into the total;
// closing (or sharing) flies them on to the coin bar and credits the shown balance.
class DailyBonusPanel : public core::Panel {
public:
    explicit DailyBonusPanel(const ViewServices& services);
    static constexpr int FLIGHT_COINS = 5;
    static constexpr double RETURN_BONUS_DELAY = 1.5;
    static constexpr double COLLECT_CREDIT_DELAY = 1.1;
    static constexpr double COLLECT_CLOSE_DELAY = 1.5;

    void dispose() override;

    int earnedCoins() const { return earnedCoins_; }
    const spSlots& slots() const { return slots_; }
    const spPayTable& payTable() const { return payTable_; }
    const std::vector<spDayBonusItem>& dayItems() const { return dayItems_; }
    const core::spButton& closeButton() const { return closeButton_; }
    const core::spButton& shareButton() const { return shareButton_; }
    const platform::spTextField& totalText() const { return txtTotal_; }
    const platform::spTextField& returnText() const { return txtReturn_; }
    const platform::spImage& bigCoin() const { return bigCoin_; }
    const spGnomeAnimation& mascot() const { return mascot_; }
    // Coins in flight now (to the total or to the coin bar).
    int flyingCoins() const { return flying_; }

    void onShare();
    void collectAndClose();

protected:
    void createChildren() override;

private:
    ViewServices services_;
    int earnedCoins_ = 0;
    bool collecting_ = false;
    int flying_ = 0;
    platform::spDisplayObject support_;
    platform::spTextField txtTitle_;
    spGnomeAnimation mascot_;
    spSlots slots_;
    spPayTable payTable_;
    std::vector<spDayBonusItem> dayItems_;
    platform::spImage bigCoin_;
    platform::spTextField txtTotalLabel_, txtTotal_, txtReturnLabel_, txtReturn_;
    std::unique_ptr<core::TweenedTextField> total_, returnBonus_;
    core::spButton shareButton_, closeButton_;

    std::string root() const;
    void onSpinStarted();
    void onSpinEnded();
    void onReturnBonus();
    void onBonusesComplete();
    void setButtonsEnabled(bool enabled);
    void flyCoins(const platform::Point& from, const platform::Point& to, platform::Point control, float startScale,
                  float endScale);
};

} // namespace game
