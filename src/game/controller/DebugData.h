#pragma once

#include <string>

namespace game {

// The data-file switch and the desktop simulator's test login. The login is the running app's
// settings' own (SetupMap::keys; the development login without an app); never logged.
class DebugData {
public:
    static constexpr bool OPTIMIZE_LOADING_TIME = true;
    static const std::string& FBID();
    static const std::string& TOKEN();
    static constexpr bool DEBUG = false;
    static constexpr bool RESET_CACHE = false;
    static constexpr bool SHOW_STATS = false;
    static constexpr bool MOBILE_TESTING = false;
    static constexpr bool SEND_STATS = true;
};

} // namespace game
