/*
 * Checks how BuildKeys::load settles its values from a settings file, the environment and built-in
 * development defaults. Each test hands it a lookup function backed by a map, so a variable counts
 * as set when the test put it there. Values that fail their form end up in errors while the
 * default stays.
 */
#include "game/controller/BuildKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using game::BuildKeys;

namespace {

// The getter captures this and returns pointers into the map's strings, so the Env must outlive
// the load and stay unchanged during it. A missing name gives nullptr, as std::getenv does.
struct Env {
    std::map<std::string, std::string> values;
    BuildKeys::Getenv getter() const
    {
        return [this](const char* name) -> const char* {
            auto it = values.find(name);
            return it == values.end() ? nullptr : it->second.c_str();
        };
    }
};

std::string writeFile(const std::string& text)
{
    auto path = std::filesystem::temp_directory_path() / ("keys-" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(path) << text;
    return path.string();
}

} // namespace

TEST(BuildKeysTest, WithoutSettingsTheDevelopmentValuesStay)
{
    Env env;
    BuildKeys k = BuildKeys::load({}, env.getter());
    EXPECT_EQ(k.secretKey, BuildKeys::DEV_SECRET_KEY);
    EXPECT_EQ(k.fbDataSecretKey, BuildKeys::DEV_FB_DATA_KEY);
    EXPECT_EQ(k.testFbId, BuildKeys::DEV_TEST_FBID);
    EXPECT_TRUE(k.errors.empty());
    EXPECT_NE(std::find(k.defaulted.begin(), k.defaulted.end(), "secretKey"), k.defaulted.end());
    // The forms the back end expects.
    EXPECT_EQ(std::string(BuildKeys::DEV_SECRET_KEY).size(), 32u);
    EXPECT_EQ(std::string(BuildKeys::DEV_FB_DATA_KEY).size(), 31u);
    EXPECT_EQ(std::string(BuildKeys::DEV_TEST_TOKEN).size(), 34u);
}

TEST(BuildKeysTest, EnvironmentWinsOverTheFile)
{
    std::string file = writeFile(R"({"secretKey": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "facebookPageId": "1234567890123456",
                                     "testToken": "filetoken"})");
    Env env;
    env.values["WORDGAME_SECRET_KEY"] = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb";
    BuildKeys k = BuildKeys::load(file, env.getter());
    std::filesystem::remove(file);
    EXPECT_EQ(k.secretKey, "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    EXPECT_EQ(k.facebookPageId, "1234567890123456");
    EXPECT_EQ(k.testToken, "filetoken");
    EXPECT_TRUE(k.errors.empty());
}

TEST(BuildKeysTest, ValuesOfTheWrongFormAreRefusedWithoutShowingThem)
{
    struct Case {
        const char* env;
        const char* value;
    } cases[] = {
        {"WORDGAME_SECRET_KEY", "NOTHEX-but-32-characters-long!!!"},
        {"WORDGAME_SECRET_KEY", "abc"},
        {"WORDGAME_FB_DATA_KEY", "UPPERCASEUPPERCASEUPPERCASEUPPE"},
        {"WORDGAME_FACEBOOK_APP_ID", "12ab"},
        {"WORDGAME_BOOSTER_LOG_ENDPOINT", "file:///tmp/x"},
    };
    for (auto& c : cases) {
        Env env;
        env.values[c.env] = c.value;
        BuildKeys k = BuildKeys::load({}, env.getter());
        ASSERT_EQ(k.errors.size(), 1u) << c.env;
        // The message must not quote the refused value, which may be a secret.
        EXPECT_EQ(k.errors[0].find(c.value), std::string::npos) << k.errors[0];
        EXPECT_EQ(k.secretKey, BuildKeys::DEV_SECRET_KEY);
        EXPECT_TRUE(k.boosterLogEndpoint.empty());
    }
}

TEST(BuildKeysTest, UnreadableFileIsReported)
{
    Env env;
    BuildKeys k = BuildKeys::load("/nonexistent/keys.json", env.getter());
    // A named file that can't be read is an error, while the empty path used above is not.
    ASSERT_EQ(k.errors.size(), 1u);
    EXPECT_EQ(k.secretKey, BuildKeys::DEV_SECRET_KEY);
}
