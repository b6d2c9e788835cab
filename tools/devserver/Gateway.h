#pragma once

#include "devserver/Database.h"
#include "devserver/GameConfig.h"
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

    // What queued calls are checked against: the coins of a level's first, second and third star
    // (CONFIG's STAR_COINS) and the level numbers the game data has (none without the test).
    struct PlayRules {
        std::vector<int> starCoins;
        std::function<bool(int level)> levelExists;
    };

    // The state a new player starts from on this server.
    static nlohmann::json defaultState(const std::string& userId);
    // Books one queued call on the player's state; false when the call was refused. A level's
    // new stars pay their coins, as the game shows them.
    static bool applyCall(nlohmann::json& state, const std::string& service, const std::string& method,
                          const nlohmann::json& params, const PlayRules& rules = {});

    // The init reply's friends of a player; none when unset.
    std::function<nlohmann::json(const std::string& userId)> friendsOf;

private:
    Database& db_;
    const ServerConfig& config_;
    // Read once per version of the file, not for every batch and award.
    GameConfig gameConfig_;
    GameConfig packagedData_;
    DailyBonus* dailyBonus_ = nullptr;

    PlayRules playRules() const;
    void answer(const platform::RemotingPacket& in, const std::string& userId, const std::string& password,
                platform::RemotingPacket& out);
};

} // namespace devserver
