#pragma once

#include "core/service/AsyncToken.h"
#include "core/service/Responder.h"
#include "game/model/vos/PayTableRow.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class EventDispatcher;
}

namespace core {
class RemoteService;
}

namespace game {

class FriendsModel;
class UserModel;

// The daily bonus on the device: the server's free spin and return day, the prize table from the
// game data, the one spin call and the rule by which the panel opens by itself on the map. The
// state lives in memory only.
class DailyBonusModel {
public:
    static constexpr int REELS = 3;

    // The installed game settings' switches and currencies (GameSettings).
    static const std::string& SPIN_COST_CURRENCY();

    // The tables of the game data's DAILY_BONUS section.
    std::vector<PayTableRow> PAY_TABLE;
    std::vector<int> RETURN_DAYS;
    int FRIEND_BONUS = 0;
    int SPIN_COST = 0;

    // Copies the DAILY_BONUS section; a missing section empties the tables. Rows whose prize is
    // not a whole number or whose combination has fewer than three symbols are left out.
    void setTables(const platform::Value& section);
    // The first row of that prize, or null.
    const PayTableRow* rowOfPrize(int prize) const;
    // A spin's reply as coins: a decimal text (or a number); anything else is 0.
    static int parsePrize(const platform::Value& reply);

    // What the model reaches; empty hooks answer false (the switch is off by default).
    struct Services {
        platform::EventDispatcher* dispatcher = nullptr;
        UserModel* user = nullptr;
        FriendsModel* friends = nullptr;
        // The spin call; a remote "DailyBonusService" service made on first use when empty.
        std::function<core::AsyncTokenPtr(bool paid)> callSpin;
        std::function<bool()> enabled;
        std::function<bool()> isOnline;
        std::function<bool()> isUnidentified;
        std::function<bool()> tutorialDisplayed;
        // Sends the open request of the daily-bonus panel.
        std::function<void()> openPanel;
    };

    DailyBonusModel();
    explicit DailyBonusModel(Services services);
    ~DailyBonusModel();
    void setServices(Services services) { s_ = std::move(services); }
    Services& services() { return s_; }

    void loadDailyBonus(const platform::Value& state);
    void spinSlots(core::Responder::Handler onResult, core::Responder::Handler onFault = {});
    // Opens the panel when every condition holds; true when it did.
    bool tryDailyBonus();

    bool loaded() const { return loaded_; }
    bool freeSpin() const { return freeSpin_; }
    int returnDays() const { return returnDays_; }
    int spinBonus() const { return spinBonus_; }
    int returnBonus() const;
    int friendsBonus() const;
    int winningSlot() const;
    bool shownAutomatically() const { return shownAutomatically_; }
    void setShownAutomatically(bool v) { shownAutomatically_ = v; }

private:
    Services s_;
    std::unique_ptr<core::RemoteService> service_;
    bool loaded_ = false;
    bool freeSpin_ = false;
    int returnDays_ = 0;
    int spinBonus_ = 0;
    bool shownAutomatically_ = false;
    // Guards the reply of a spin against a model that is gone.
    std::shared_ptr<DailyBonusModel*> self_;

    void onSpinResult(const platform::Value& reply);
};

} // namespace game
