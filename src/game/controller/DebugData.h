#pragma once

#include <string>

namespace game {

// The data-file switch and the desktop simulator's test login. The login is the settings' own
// (SetupMap::KEYS, read by SetupMap::loadSettings); its values are never logged.
class DebugData {
public:
    static inline bool OPTIMIZE_LOADING_TIME = true;
    static const std::string& FBID();
    static const std::string& TOKEN();
    static inline bool DEBUG = false;
    static inline bool RESET_CACHE = false;
    static inline bool SHOW_STATS = false;
    static inline bool MOBILE_TESTING = false;
    static inline bool SEND_STATS = true;
};

} // namespace game
