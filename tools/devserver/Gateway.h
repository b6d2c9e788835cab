#pragma once

#include "devserver/Database.h"
#include "devserver/GameConfig.h"
#include "devserver/ServerClock.h"
#include "devserver/ServerConfig.h"

#include "platform/value/Remoting.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace devserver {

// The AMF remoting gateway: one request packet in, one reply packet out, each message answered
// "/n/onResult" or "/n/onStatus". The identity header must name a known player and the services
// password of that player, except for the "TestService" probes.
class DailyBonus;

class Gateway {
public:
    // packagedGameData: the game data the game plays when the server hands out none.
    Gateway(Database& db, const ServerConfig& config, const std::string& packagedGameData)
        : db_(db), config_(config), gameConfig_(config.gameDataFile), packagedData_(packagedGameData)
    {
    }
    // The daily bonus's state and draw; without it the init reply offers a free spin every time.
    void setDailyBonus(DailyBonus* bonus) { dailyBonus_ = bonus; }

    // Throws platform::DecodeError for a request that is no remoting packet.
    std::string handle(const std::string& body);

    // What queued calls are checked against and booked with: the coins of a level's first, second
    // and third star (CONFIG's STAR_COINS), the level numbers the game data has (none without the
    // test), the time one life takes to refill (FREE_LIFE_TIME) and the server's time.
    struct PlayRules {
        std::vector<int> starCoins;
        std::function<bool(int level)> levelExists;
        double freeLifeTime = 0;
        long long nowMs = 0;
    };

    // The state a new player starts from on this server.
    static nlohmann::json defaultState(const std::string& userId);
    // Books one queued call on the player's state; false when the call was refused. A level's
    // new stars pay their coins, as the game shows them.
    static bool applyCall(nlohmann::json& state, const std::string& service, const std::string& method,
                          const nlohmann::json& params, const PlayRules& rules);

    // The init reply's friends of a player; none when unset.
    std::function<nlohmann::json(const std::string& userId)> friendsOf;
    // The state a new player of this id starts from, when it differs from defaultState (a social
    // player's name and picture); unset: defaultState.
    std::function<nlohmann::json(const std::string& userId)> newState;
    // A CONFIG number of the served game data, fallback without one.
    double tuning(const std::string& key, double fallback) const { return gameConfig_.number(key, fallback); }
    // The time of lives and cooldowns; the system's when unset.
    void setClock(const ServerClock* clock) { clock_ = clock; }

private:
    Database& db_;
    const ServerConfig& config_;
    // Read once per version of the file, not for every batch and award.
    GameConfig gameConfig_;
    GameConfig packagedData_;
    DailyBonus* dailyBonus_ = nullptr;
    const ServerClock* clock_ = nullptr;

    long long nowMs() const;
    PlayRules playRules() const;
    // The player's lives brought up to now and each friend's send-life cooldown, for the init reply.
    void applyTimeAway(nlohmann::json& state, nlohmann::json& friends) const;
    void answer(const platform::RemotingPacket& in, const std::string& userId, const std::string& password,
                platform::RemotingPacket& out);
};

} // namespace devserver
