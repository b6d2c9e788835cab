#pragma once

#include "core/service/AsyncToken.h"
#include "platform/value/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace core {
class RemoteService;
class ServerQueue;
} // namespace core

namespace game {

// The game server's calls, one function each, and the only place that writes a service's or a
// method's name. The fire-and-forget calls go on the persistent queue (without a queue nothing is
// sent); the calls whose answer is awaited go on a service the caller holds. A server call is
// added here and answered by the dev server's service of the same name.
class ServerCalls {
public:
    static constexpr const char* INIT_SERVICE = "InitService";
    static constexpr const char* DAILY_BONUS_SERVICE = "DailyBonusService";
    static constexpr const char* USER_SERVICE = "UserService";
    static constexpr const char* LIVES_SERVICE = "LivesService";
    static constexpr const char* FRIENDS_SERVICE = "FriendsService";
    static constexpr const char* HELPERS_SERVICE = "HelpersService";
    static constexpr const char* PROFILE_SERVICE = "ProfileService";

    // The caller's service of an awaited call; made at its first call, once the game servers are
    // known (a service is bound to the gateway it was made with).
    using Service = std::unique_ptr<core::RemoteService>;
    // The player's whole state; the stored player record travels as the argument.
    static core::AsyncTokenPtr initGame(Service& init, const platform::Value& userRecord);
    // One turn of the daily-bonus slots, paid or the day's free one.
    static core::AsyncTokenPtr spin(Service& dailyBonus, bool paid);
    static core::AsyncTokenPtr awardActiveTimeBonus(Service& user);

    explicit ServerCalls(core::ServerQueue* queue) : queue_(queue) {}

    void saveUserData(int level, int score, int stars);
    void removeCoins(int n);
    void removeCash(int n);
    void buyValue(int n);
    void unlockArea(int area);
    void rateGame(const std::string& platformName);

    void removeLife();
    void addLife();

    void sendLives(const std::vector<std::string>& friendIds);

    void removeHelper(const std::string& name);
    void addHelper(const std::string& gift);

    void setHighestWordScore(int score);
    void setTotalWordsSpelled(int total);
    void setTotalTilesCleared(int total);

private:
    core::ServerQueue* queue_;

    void enqueue(const char* service, const char* method, platform::Value args = platform::Value::array());
};

} // namespace game
