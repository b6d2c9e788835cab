#pragma once

#include <functional>
#include <string>
#include <vector>

namespace game {

// The identifiers and keys a build is made with. They come from a JSON settings file and the
// environment (the environment wins); what neither gives keeps the development value, which only
// the dev server accepts. None of them is ever written to a log or to the storage file.
struct BuildKeys {
    // Development values, the same as the dev server's.
    static constexpr const char* DEV_SECRET_KEY = "5f2b8c0e9a1d4e7b3c6f8a0d2e4b6c8a";
    static constexpr const char* DEV_FB_DATA_KEY = "devsocialdatakey0123456789abcde";
    static constexpr const char* DEV_TEST_FBID = "100000000000001";
    static constexpr const char* DEV_TEST_TOKEN = "devsimulatortoken0123456789abcdefg";

    std::string secretKey = DEV_SECRET_KEY;
    std::string fbDataSecretKey = DEV_FB_DATA_KEY;
    std::string facebookAppId = "100000000000000";
    std::string facebookPageId = "1000000000000000";
    std::string appleAppId = "100000000";
    // The desktop simulator's test login.
    std::string testFbId = DEV_TEST_FBID;
    std::string testToken = DEV_TEST_TOKEN;
    std::string lifeObjectId = "100000000000101";
    std::string detonatorObjectId = "100000000000102";
    std::string switchObjectId = "100000000000103";
    // Address of the booster-use log; empty logs nothing.
    std::string boosterLogEndpoint;
    // "true": the desktop runs the device's roads (game data download, stored copy) instead of
    // the simulator's packaged data.
    std::string runAsDevice;
    bool runsAsDevice() const { return runAsDevice == "true" || runAsDevice == "1"; }
    // "true": the map offers the daily bonus and opens it by itself. The game ships it off; tests,
    // the gallery and the journeys switch it on to show it.
    std::string dailyBonus;
    bool dailyBonusOn() const { return dailyBonus == "true" || dailyBonus == "1"; }

    // Names of the settings still at their development value.
    std::vector<std::string> defaulted;
    // One line per refused setting, naming the setting and never its value.
    std::vector<std::string> errors;

    using Getenv = std::function<const char*(const char*)>;
    // The file may be empty (no file); a missing or unreadable file is an error line.
    static BuildKeys load(const std::string& settingsFile = {}, const Getenv& getenv = {});
};

} // namespace game
