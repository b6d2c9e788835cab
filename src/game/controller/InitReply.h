#pragma once

#include "core/utils/FieldTable.h"
#include "platform/value/Value.h"

#include <optional>
#include <string>

namespace game {

// The login endpoints' reply. Only a reply that names the services password and at least one
// game server counts: anything less is treated like a failed call, so nothing stored is
// overwritten with absent values.
struct InitReply {
    core::OptString userId;
    std::string servicesHash;
    core::OptString locale;
    platform::Value gameServers;
    core::OptString mobileStatsEndpoint;
    core::OptString loggingEndpoint;
    core::OptString xpromoUrl;
    core::OptString xPromoAPI;
    core::OptString xPromoStatEp;
    bool sendLife = false;
    bool localNotifications = false;
    // The server's revision; none when missing or not a whole number.
    std::optional<int> dataRev;
    core::OptString assetPath;

    static std::optional<InitReply> parse(const std::string& text);
};

} // namespace game
