#pragma once

#include "core/utils/FieldTable.h"

#include <string>

namespace game {

// The build's values that the web endpoints read at each request; the wiring fills them from the
// build configuration, so values written later (the endpoint base from the packaged configuration,
// the promotion statistics address from the login reply) count at once.
struct CallsSettings {
    core::OptString apiPath;
    bool sendStats = true;
    std::string gameName = "tallowind";
    // "iOS", "Android", "Amazon" or "OtherOS".
    std::string platform = "OtherOS";
    core::OptString funnelEndpoint;
    core::OptString crossPromotionStatsEndpoint;
    // Signing key of the login and merge requests.
    std::string secretKey;
    // Signing key of the social-data request.
    std::string fbDataSecretKey;
    // Where booster use is logged; empty: nothing is logged.
    std::string boosterLogEndpoint;
    std::string version = "v1.2.4";
    bool skipMacSending = false;
    core::OptString contactUsMail;
    std::string facebookPageId;
    // Social object ids of the giftable items.
    std::string lifeObjectId;
    std::string detonatorObjectId;
    std::string switchObjectId;
};

} // namespace game
