/*
 * Compiles the JSON sections of the game data into a compressed AMF3 tree and checks that what
 * comes out is what went in. The result goes through readBack, which undoes compression and
 * encoding, and is compared with the tree the compiler reports, with the JSON sources and with the
 * file the build made. Two further tests hand in a broken section or a broken packaged
 * configuration and expect errors naming file, row and reason. The tests share nothing but
 * constants and helpers, so they can run in any order.
 */
#include "gamedata/GameDataCompiler.h"

#include "platform/value/Amf3.h"
#include "platform/value/Json.h"
#include "platform/value/Zlib.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using tools::GameDataCompiler;

namespace {

const std::filesystem::path kData = std::filesystem::path(WORDGAME_SOURCE_DIR) / "data" / "gamedata";

// Undoes the compiler's two steps in reverse order: inflate first, with a bound of 64 MiB (64 <<
// 20 bytes), then decode the AMF3 bytes.
platform::Value readBack(const platform::Bytes& compressed)
{
    platform::Bytes amf = platform::zlibInflate(compressed, 64u << 20);
    return platform::decodeAmf3(amf);
}

std::string errorsOf(const GameDataCompiler::Result& r)
{
    std::string s;
    for (const auto& e : r.errors) s += e.toString() + "\n";
    return s;
}

} // namespace

TEST(GameDataCompiler, ShippedDataDecodesToTheSameTree)
{
    auto r = GameDataCompiler().compileDirectory(kData);
    ASSERT_TRUE(r.errors.empty()) << errorsOf(r);
    platform::Value back = readBack(r.compressed);
    EXPECT_EQ(back, r.tree);
    EXPECT_EQ(back.keys(), tools::GameDataValidator::sectionNames());
    // Each section is the source file as the JSON bridge reads it.
    for (const auto& name : tools::GameDataValidator::sectionNames()) {
        std::ifstream in(kData / (name + ".json"));
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(back.get(name), platform::parseJson(text)) << name;
    }
}

TEST(GameDataCompiler, BuiltFileMatchesTheSources)
{
    std::filesystem::path built = std::filesystem::path(WORDGAME_BINARY_DIR) / "assets" / "mobileData.bin";
    std::ifstream in(built, std::ios::binary);
    // Stops here when the build has not made the file, because decoding an empty buffer would hide
    // the real cause.
    ASSERT_TRUE(in) << built << " is built with the tools";
    platform::Bytes bytes((std::istreambuf_iterator<char>(in)), {});
    auto r = GameDataCompiler().compileDirectory(kData);
    ASSERT_TRUE(r.errors.empty()) << errorsOf(r);
    // Trees are compared, not bytes, so another compression of the same data still passes, while a
    // source edited after the build fails.
    EXPECT_EQ(readBack(bytes), r.tree);
}

TEST(GameDataCompiler, KeepsIntegersApartFromFractions)
{
    auto r = GameDataCompiler().compileDirectory(kData);
    ASSERT_TRUE(r.errors.empty()) << errorsOf(r);
    platform::Value back = readBack(r.compressed);
    // size_t{0} asks for a position in a list, where a text argument asks for a key.
    platform::Value firstLevel = back.get("LEVELS").get(size_t{0});
    EXPECT_TRUE(firstLevel.get(size_t{0}).isInt());
    EXPECT_TRUE(back.get("CONFIG").get("COINS_VALUE").isDouble());
    EXPECT_TRUE(back.get("ALPHABETS").get("en").get(size_t{0}).get(size_t{2}).isInt());
}

TEST(GameDataCompiler, MalformedSectionWritesNothing)
{
    std::map<std::string, nlohmann::json> sections;
    for (const auto& name : tools::GameDataValidator::sectionNames()) {
        std::ifstream in(kData / (name + ".json"));
        sections[name] = nlohmann::json::parse(in);
    }
    // Score mode needs "moves", and this row gives only a score. The inner pair becomes the object
    // {"score": 100}, and the whole list is appended as one row. With 300 levels before it, the
    // error would name row "300 (level 999)".
    sections["LEVELS"].push_back({999, "score", {40, 70}, {{"score", 100}}, ". . .", "", "0,0", 1});
    auto r = GameDataCompiler().compileSections(sections);
    ASSERT_EQ(r.errors.size(), 1u) << errorsOf(r);
    EXPECT_EQ(r.errors[0].file, "LEVELS.json");
    EXPECT_EQ(r.errors[0].row, std::to_string(sections["LEVELS"].size() - 1) + " (level 999)");
    EXPECT_NE(r.errors[0].reason.find("moves"), std::string::npos);
    EXPECT_TRUE(r.compressed.empty());

    // LEVELS still holds the bad row, so the loop looks for the missing section among whatever
    // errors come back instead of counting them.
    sections.erase("SOUNDS");
    r = GameDataCompiler().compileSections(sections);
    bool missing = false;
    for (auto& e : r.errors) missing |= e.file == "SOUNDS.json" && e.reason == "missing section";
    EXPECT_TRUE(missing) << errorsOf(r);
}

TEST(GameDataCompiler, PackagedConfiguration)
{
    nlohmann::json src = {{"apiPath", "http://127.0.0.1:8765/"}, {"facebookPermissions", "public_profile, email, user_friends"},
                          {"facebookAppURL", "http://x/"}, {"viralImageURL", "http://x/v.png"}, {"contactUsMail", "a@b.c"},
                          {"dataRev", 45}, {"selectAllFriends", true}};
    std::vector<tools::ValidationError> errors;
    auto out = GameDataCompiler::makeConfig(src, "", errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(out, src);

    out = GameDataCompiler::makeConfig(src, "https://example.org/api/", errors);
    EXPECT_EQ(out["apiPath"], "https://example.org/api/");

    struct Case { const char* key; nlohmann::json value; bool erase; const char* reason; };
    const Case cases[] = {
        {"dataRev", "45", false, "must be an integer"},
        {"selectAllFriends", 1, false, "must be true or false"},
        {"apiPath", "file:///etc/", false, "must be an http or https address"},
        {"contactUsMail", nullptr, true, "missing key"},
        {"extra", 1, false, "not a key of the packaged configuration"},
    };
    for (const auto& c : cases) {
        // Each case spoils a new copy of the good configuration in one key, so exactly one error
        // is due and its row is that key.
        nlohmann::json bad = src;
        if (c.erase) bad.erase(c.key);
        else bad[c.key] = c.value;
        std::vector<tools::ValidationError> errs;
        GameDataCompiler::makeConfig(bad, "", errs);
        ASSERT_EQ(errs.size(), 1u) << c.key;
        EXPECT_EQ(errs[0].row, c.key);
        EXPECT_EQ(errs[0].reason, c.reason);
    }
}
