/*
 * Collects the build's keys and ids from two sources and checks the shape of each before accepting
 * it. One table ties a JSON name, an environment name, a target field and an expected form
 * together, and load walks it once. A value that is missing or misshapen leaves the field's
 * built-in value in place, so trouble is reported through lists in the result instead of stopping
 * the load.
 */
#include "game/controller/BuildKeys.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace game {

namespace {

enum class Form { Hex32, Alnum31, Digits, Alnum, Url, Flag };

// Checks shape, not correctness. Url and Flag accept an empty text because empty is a meaningful
// setting there, while the other forms refuse it.
bool fits(const std::string& v, Form form)
{
    auto all = [&](auto pred) {
        for (unsigned char c : v)
            if (!pred(c))
                return false;
        return true;
    };
    auto lowerAlnum = [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'z'); };
    switch (form) {
    case Form::Hex32:
        return v.size() == 32 && all([](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
    case Form::Alnum31:
        return v.size() == 31 && all(lowerAlnum);
    case Form::Digits:
        return !v.empty() && all([](unsigned char c) { return std::isdigit(c) != 0; });
    case Form::Alnum:
        return !v.empty() && all(lowerAlnum);
    case Form::Url:
        return v.empty() || v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0;
    case Form::Flag:
        return v.empty() || v == "true" || v == "false" || v == "1" || v == "0";
    }
    return false;
}

struct Entry {
    const char* key;
    const char* env;
    // A pointer to member lets one loop write to different fields, so a new setting needs a row in
    // the table and no new branch in load.
    std::string BuildKeys::*field;
    Form form;
};

const Entry kEntries[] = {
    {"secretKey", "WORDGAME_SECRET_KEY", &BuildKeys::secretKey, Form::Hex32},
    {"fbDataSecretKey", "WORDGAME_FB_DATA_KEY", &BuildKeys::fbDataSecretKey, Form::Alnum31},
    {"facebookAppId", "WORDGAME_FACEBOOK_APP_ID", &BuildKeys::facebookAppId, Form::Digits},
    {"facebookPageId", "WORDGAME_FACEBOOK_PAGE_ID", &BuildKeys::facebookPageId, Form::Digits},
    {"appleAppId", "WORDGAME_APPLE_APP_ID", &BuildKeys::appleAppId, Form::Digits},
    {"testFbId", "WORDGAME_TEST_FBID", &BuildKeys::testFbId, Form::Digits},
    {"testToken", "WORDGAME_TEST_TOKEN", &BuildKeys::testToken, Form::Alnum},
    {"lifeObjectId", "WORDGAME_LIFE_OBJECT_ID", &BuildKeys::lifeObjectId, Form::Digits},
    {"detonatorObjectId", "WORDGAME_DETONATOR_OBJECT_ID", &BuildKeys::detonatorObjectId, Form::Digits},
    {"switchObjectId", "WORDGAME_SWITCH_OBJECT_ID", &BuildKeys::switchObjectId, Form::Digits},
    {"boosterLogEndpoint", "WORDGAME_BOOSTER_LOG_ENDPOINT", &BuildKeys::boosterLogEndpoint, Form::Url},
    {"runAsDevice", "WORDGAME_RUN_AS_DEVICE", &BuildKeys::runAsDevice, Form::Flag},
    {"dailyBonus", "WORDGAME_DAILY_BONUS", &BuildKeys::dailyBonus, Form::Flag},
};

} // namespace

BuildKeys BuildKeys::load(const std::string& settingsFile, const Getenv& getenv)
{
    BuildKeys keys;
    nlohmann::json file = nlohmann::json::object();
    if (!settingsFile.empty()) {
        std::ifstream in(settingsFile);
        std::stringstream ss;
        if (in)
            ss << in.rdbuf();
        // With exceptions off, malformed text gives a discarded value. That is no object, and
        // neither is the null used for a file that did not open, so both end in the error below.
        nlohmann::json parsed = in ? nlohmann::json::parse(ss.str(), nullptr, false) : nlohmann::json();
        if (parsed.is_object())
            file = std::move(parsed);
        else
            keys.errors.push_back("settings file " + settingsFile + " is not a JSON object");
    }
    auto env = [&](const char* name) -> const char* { return getenv ? getenv(name) : std::getenv(name); };
    for (const Entry& e : kEntries) {
        std::optional<std::string> value;
        // An environment value hides the file's even when it then fails the form check; the file
        // is not tried as a second choice.
        if (const char* v = env(e.env))
            value = v;
        else if (auto it = file.find(e.key); it != file.end()) {
            if (it->is_string())
                value = it->get<std::string>();
            else
                keys.errors.push_back(std::string(e.key) + " is not a text");
        }
        // A file entry that is not a text arrives here too, so it is listed both as an error and
        // as defaulted.
        if (!value) {
            keys.defaulted.push_back(e.key);
            continue;
        }
        if (!fits(*value, e.form)) {
            keys.errors.push_back(std::string(e.key) + " has the wrong form; the development value stays");
            keys.defaulted.push_back(e.key);
            continue;
        }
        keys.*(e.field) = *value;
    }
    return keys;
}

} // namespace game
