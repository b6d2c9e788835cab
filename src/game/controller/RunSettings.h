#pragma once

#include <string>

namespace game {

// What the loading chain learns of this run: the packaged configuration file's addresses and
// switches, and the login reply's promotion addresses and switch. The build configuration keeps
// the run's (SetupMap::run), so a new app starts from these defaults.
struct RunSettings {
    // The web endpoints' base address, without a closing "/".
    std::string API_PATH;
    std::string CONTACT_US_MAIL;
    std::string FACEBOOK_PERMISSIONS = "public_profile, basic_info, email, user_friends";
    std::string FACEBOOK_APP_URL;
    std::string VIRAL_IMAGE_URL;
    bool SELECT_ALL_FRIENDS = false;
    std::string CROSS_PROMOTION_API;
    std::string CROSS_PROMOTION_STATS_ENDPOINT;
    bool ENABLE_LOCAL_NOTIFICATIONS = true;
    // Set with the player model's isNew when control is handed to the player.
    bool FIRST_RUN = false;
};

} // namespace game
