#pragma once

#include "game/model/ActivePlayTimer.h"
#include "game/model/ModelServices.h"
#include "game/model/vos/UserVO.h"
#include "platform/value/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ServerCalls;

// The player record: coins and cash, best scores and stars per level, opened map zones and the
// platforms the game was rated on. Every lasting change is mirrored into the active account
// record under `userData` and, where the server books it, queued as a "UserService" call.
class UserModel {
public:
    static constexpr const char* COINS_CURRENCY = "coins";
    static constexpr const char* CASH_CURRENCY = "cash";
    // Currency of the prize for new stars; any value but "coins" pays in cash.
    // The installed game settings' switches and currencies (GameSettings).
    static const std::string& STARS_CURRECY();
    // The record field credited when the game is rated.
    static const std::string& RATE_GAME_CURRENCY();
    // Currency of the bonus for joining a guest to a social account (read by the login views).
    static const std::string& MERGE_GUEST_CURRENCY();

    // A fresh copy of the record every new account starts with.
    static platform::Value ACCOUNT_DEFAULT_DATA();

    UserModel() = default;
    explicit UserModel(ModelServices services) : services_(std::move(services)) {}
    void setServices(ModelServices services) { services_ = std::move(services); }
    const ModelServices& services() const { return services_; }

    // Replaces the record (the default one when data is not an object); an empty or missing
    // `areas` becomes [1]. Lists of the wrong kind are taken as empty.
    void loadUserData(const platform::Value& data);

    // Null before the first load.
    std::shared_ptr<UserVO> user() const { return user_; }
    int coins() const { return user_ ? user_->coins : 0; }
    int cash() const { return user_ ? user_->cash : 0; }
    core::OptString username() const { return user_ ? user_->username : std::nullopt; }
    core::OptString photoPath() const { return user_ ? user_->photoPath : std::nullopt; }
    int getBestScore(int level) const;
    int getLevelStars(int level) const;
    // Whether the level has a score entry at all (false for a level never played).
    bool hasPlayed(int level) const;
    int getOverallScore() const;
    // The highest level with at least one star; 0 when none.
    int lastCompletedLevel() const;
    int maxCompletedLevel() const { return lastCompletedLevel(); }
    // The level after the last completed one when it exists and no closed zone stands before it.
    int nextLevel() const;
    int lastUnlockedArea() const;
    std::vector<int> areas() const;
    int currentMap() const { return 1; }
    // True with no record.
    bool hasRated() const;

    int currentLevel() const { return currentLevel_; }
    void setCurrentLevel(int level) { currentLevel_ = level; }
    bool isNew() const { return isNew_; }
    void setIsNew(bool isNew) { isNew_ = isNew; }
    // Whether the shared pictures are in (the loading chain's, or a new player's background load).
    bool areAssetsLoaded() const { return areAssetsLoaded_; }
    void setAreAssetsLoaded(bool loaded) { areAssetsLoaded_ = loaded; }
    const std::string& locale() const { return locale_; }

    // The social id, the guest id or "unidentified"; none until the loading chain sets it.
    const core::OptString& userId() const { return userId_; }
    // A non-empty id also becomes local storage's active account.
    void setFacebookId(const std::string& id);
    // The social access token; none or empty while not connected.
    const core::OptString& token() const { return token_; }
    void setToken(core::OptString token) { token_ = std::move(token); }
    // A social login the player asked for: the connecting panel opens, then socialLogin runs.
    void loginUser();
    // The social login itself; the login chain sets it.
    std::function<void()> socialLogin;
    // A social logout the player asked for (the settings panel).
    void logoutUser();
    std::function<void()> socialLogout;

    // Best score and stars of the current level rise, the prize is paid; the server is told the
    // play's own score and stars and pays the prize itself.
    void saveUserScore(int score, int stars, int prize);
    // Spending: false, and nothing changes, when the balance is short or n is negative.
    bool removeCoins(int n);
    bool removeCash(int n);
    // Shown or server-booked changes: no mirror, nothing queued; the balance may go below 0
    // while costs are shown as spent.
    void alterCoins(int delta);
    void alterCash(int delta);
    void alterCurrency(int delta, const std::string& currency);
    // Pays n coins for n x CONFIG COINS_VALUE of value.
    bool buyValue(int n);
    void unlockArea(int area);
    // Marks the running platform as rated and pays the bonus once per platform.
    bool rateGame();
    void setLocale(const std::string& code);

    // The active-play coin bonus; absent until the locator (or a test) hands in its services.
    void setActivePlay(platform::Juggler& juggler, ActivePlayServices services);
    ActivePlayTimer* activePlay() const { return activePlay_.get(); }
    void stopActiveTimer();
    bool coinsTimerRunning() const { return activePlay_ && activePlay_->running(); }
    int timeToNextCoins() const { return activePlay_ ? activePlay_->timeToNextCoins() : 0; }
    void awardActiveTimeBonus(ActivePlayTimer::Handler onResult = {}, ActivePlayTimer::Handler onFault = {});
    void collectTimeBonus();

private:
    std::unique_ptr<ActivePlayTimer> activePlay_;
    ModelServices services_;
    std::shared_ptr<UserVO> user_;
    int currentLevel_ = 0;
    bool isNew_ = false;
    bool areAssetsLoaded_ = false;
    std::string locale_;
    core::OptString userId_;
    core::OptString token_;

    bool spend(int32_t UserVO::*balance, int n, void (ServerCalls::*call)(int));
    void changed();
    void updateSO();
};

} // namespace game
