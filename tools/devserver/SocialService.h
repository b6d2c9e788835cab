#pragma once

#include "devserver/Database.h"
#include "platform/device/FakeSocialNetwork.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace devserver {

// The social network's side of the back end: the friends of a social player (from the same fake
// network the desktop's bridge uses), their progress in the init reply, the invitable friends and
// the gift requests of the social data (minus the requests deleted), generated pictures, and a
// switch for refusing merges.
class SocialService {
public:
    SocialService(Database& db, platform::FakeSocialConfig config, std::function<std::string()> base);

    void routes(httplib::Server& server);

    // Friends who play, as the init reply's "friends" list; empty for a guest.
    nlohmann::json gameFriends(const std::string& playerId);
    // {"userQuery": {"inviteFriends": [...]}, "appQuery": {"appRequests": [...]}}
    nlohmann::json socialData(const std::string& playerId);
    // The merge status forced on the next merges; 0 merges normally.
    int forcedMergeStatus();
    // A social player's own name and picture on the network, {username, photoPath}; null for an
    // id that is no social id.
    nlohmann::json profileOf(const std::string& id);
    // The state a player of this id starts from: the server's default, with the player's social
    // name and picture for a social id.
    nlohmann::json newState(const std::string& id);
    // A guest joined to the social account id: the account takes the guest's progress when it has
    // none of its own, shows the player's social name and picture, and is paid the bonus for
    // joining (coins) once, however often a guest is joined to it.
    void merge(nlohmann::json& account, const nlohmann::json& guest, const std::string& id, int bonus);
    static std::string picturePng(const std::string& id);
    static bool isSocialId(const std::string& id);

private:
    Database& db_;
    std::function<std::string()> base_;
    std::mutex mutex_;
    platform::FakeSocialConfig config_;
    int mergeStatus_ = 0;

    platform::FakeSocialNetwork network();
    std::string pictureUrl(const std::string& id) const;
};

} // namespace devserver
