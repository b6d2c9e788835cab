/*
 * Settles the settings in layers: the struct's defaults, then the JSON file, then the environment,
 * and last the built-in keys where a key is still empty. A file that cannot be opened or is no
 * JSON object ends loading before the environment is read, while a single entry of the wrong type
 * is skipped and the earlier value stays.
 */
#include "devserver/ServerConfig.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace devserver {

std::string ServerConfig::load(const std::string& configFile)
{
    if (!configFile.empty()) {
        std::ifstream in(configFile);
        if (!in)
            return "cannot open " + configFile;
        // Parsing without exceptions turns a syntax error into a discarded value, which is no
        // object either, so both cases share one message.
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object())
            return configFile + " is not a JSON object";
        if (j.contains("secretKey") && j["secretKey"].is_string())
            secretKey = j["secretKey"];
        if (j.contains("fbDataSecretKey") && j["fbDataSecretKey"].is_string())
            fbDataSecretKey = j["fbDataSecretKey"];
        if (j.contains("dataRev") && j["dataRev"].is_number_integer())
            dataRev = j["dataRev"];
        if (j.contains("gameDataFile") && j["gameDataFile"].is_string())
            gameDataFile = j["gameDataFile"];
        if (j.contains("socialFriends") && j["socialFriends"].is_string())
            socialFriends = j["socialFriends"];
        if (j.contains("publicBase") && j["publicBase"].is_string())
            publicBase = j["publicBase"];
    }
    // A variable that is set but empty counts as unset, here and below.
    if (const char* v = std::getenv("DEVSERVER_SECRET_KEY"); v && *v)
        secretKey = v;
    if (const char* v = std::getenv("DEVSERVER_FB_DATA_KEY"); v && *v)
        fbDataSecretKey = v;
    if (const char* v = std::getenv("DEVSERVER_DATA_REV"); v && *v)
        dataRev = std::atoi(v);
    if (const char* v = std::getenv("DEVSERVER_GAME_DATA"); v && *v)
        gameDataFile = v;
    if (const char* v = std::getenv("DEVSERVER_SOCIAL_FRIENDS"); v && *v)
        socialFriends = v;
    // This runs after both sources so that a key from either of them wins. One missing key is
    // enough to raise the flag.
    if (secretKey.empty()) {
        secretKey = DEV_SECRET_KEY;
        usingDevKeys = true;
    }
    if (fbDataSecretKey.empty()) {
        fbDataSecretKey = DEV_FB_DATA_KEY;
        usingDevKeys = true;
    }
    return {};
}

} // namespace devserver
