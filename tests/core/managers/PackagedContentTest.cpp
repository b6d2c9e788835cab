/*
 * Runs the built game content through the loading code, so a bad atlas, skeleton or sound list
 * fails here and not in the game. Graphics go in stages that depend on each other: atlases load
 * over juggler time, their textures are handed to the animations manager, skeletons from the JSON
 * data are registered, and then armatures are built and played. Sound goes through the SDL mixer
 * on its dummy driver, with the packed sounds loaded from a catalog and the music from a file of
 * its own. Both tests share the settings and juggler of one fixture, which skips them when the
 * content has not been built.
 */
#include "core/managers/AnimationsManager.h"
#include "core/managers/AssetsManager.h"
#include "core/managers/SoundsManager.h"
#include "platform/anim/ManualClock.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using core::AssetsManager;

namespace {

// A file that cannot be opened gives empty text rather than an error here, so the armature test
// checks that it got entries before it loops over them.
platform::Value readJson(const std::string& file)
{
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return platform::parseJson(ss.str());
}

// The game's own compiled assets, as the build leaves them.
class PackagedContentTest : public ::testing::Test {
protected:
    const core::AssetsSettings packaged{.root = std::string(WORDGAME_BINARY_DIR) + "/assets"};
    platform::Juggler juggler;
    void SetUp() override
    {
        // One file stands for the whole build. Without it the tests are skipped, not failed.
        if (!std::filesystem::exists(packaged.root + "/graphics/mobile/common.xml"))
            GTEST_SKIP() << "the content is not built";
    }
};

TEST_F(PackagedContentTest, EveryArmatureBuildsFromItsAtlasWithAllItsPictures)
{
    AssetsManager assets(1, false, juggler, packaged);
    core::AnimationsManager anims(juggler, assets);
    std::vector<AssetsManager::AtlasDescriptor> atlases;
    for (const char* name : {"common", "game", "fairyAnim"}) {
        std::string stem = std::string("/assets/graphics/mobile/") + name;
        atlases.push_back({name, stem + ".atf", stem + ".xml"});
    }
    assets.enqueueAtlases(atlases);
    bool done = false;
    // Loading counts as done when the reported progress is exactly 1.
    assets.loadQueue([&](double p) { done = p == 1; });
    // A big atlas is decoded over several frames.
    for (int i = 0; i < 300 && !done; ++i)
        juggler.advanceTime(1.0 / 30);
    // The loop allows 300 steps of 1/30 s, ten seconds of juggler time, and stops early once
    // loading is done.
    ASSERT_TRUE(done);
    ASSERT_TRUE(assets.hasAtlases(atlases));
    anims.addTextureAtlases(std::vector<std::string>{"common", "game", "fairyAnim"});

    platform::Value section = readJson(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/ANIMATIONS.json");
    ASSERT_GT(section.length(), 0u);
    // Every skeleton is registered before the second loop starts building from them.
    for (size_t i = 0; i < section.length(); ++i) {
        platform::Value raw = section.get(i);
        anims.addSkeletonData(raw);
        ASSERT_TRUE(anims.hadSkeletonData(raw)) << raw.get("name").toString();
    }
    for (const char* name : {"loadingAnim", "spiderAnim", "freeCoinsAnim"})
        EXPECT_TRUE(anims.hasArmature(name)) << name;

    for (size_t i = 0; i < section.length(); ++i) {
        std::string skeleton = section.get(i).get("name").toString();
        auto data = anims.factory().getSkeletonData(skeleton);
        for (const auto& armature : data->armatures) {
            SCOPED_TRACE(skeleton + "/" + armature.name);
            auto built = anims.createArmature(armature.name, skeleton);
            ASSERT_NE(built, nullptr);
            // A built armature must show one child per slot plus one per bone that names a child
            // armature: 5 slots and 2 such bones make 7.
            size_t children = 0;
            for (const auto& b : armature.bones)
                children += b.childArmature.empty() ? 0 : 1;
            EXPECT_EQ(built->display()->numChildren(), static_cast<int>(armature.slots.size() + children))
                << "a slot picture is missing from the atlas";
            EXPECT_TRUE(built->play("start"));
            built->advanceTime(0.5);
            anims.disposeArmature(built);
        }
    }
}

TEST_F(PackagedContentTest, TheSoundPackageAndMusicPlayOnTheDummyDriver)
{
    // Set before the mixer is made, because SDL reads the variable when it starts its audio. The
    // last argument replaces a value already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::ManualClock clock;
    platform::SdlMixerBackend mixer(clock);
    core::SoundsManager sounds(mixer, juggler, packaged);
    std::vector<std::string> debug;
    sounds.debugLog = [&](const std::string& l) { debug.push_back(l); };
    platform::Value catalog = readJson(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/SOUNDS.json");
    bool done = false;
    sounds.loadSoundsPackage("/assets/sounds/Sounds", [&] { done = true; }, catalog);
    // Nothing advances the juggler between the call and this check, so the package must finish
    // loading inside the call.
    EXPECT_TRUE(done);
    for (const std::string& id : catalog.keys()) {
        ASSERT_NE(sounds.getSound(id), nullptr) << id;
        EXPECT_NE(sounds.getSound(id)->sound, nullptr) << id;
    }
    EXPECT_TRUE(sounds.loadSound("menuMusic", "/assets/sounds/music/menuMusic.mp3"));
    EXPECT_TRUE(sounds.addCategory(core::SoundsManager::MUSIC_CATEGORY, {"menuMusic"}));
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(debug.empty()) << debug.front();
    if (mixer.hasDevice()) {
        EXPECT_NE(sounds.playSound(core::SoundsManager::BUTTON_SOUND), 0u);
        EXPECT_NE(sounds.playSound("menuMusic", 0, 0, 0), 0u);
        // Muting silences the music without stopping it: it must still count as playing.
        sounds.muteSound(true, core::SoundsManager::MUSIC_CATEGORY);
        EXPECT_TRUE(sounds.isPlaying("menuMusic"));
    }
    sounds.destroy();
}

} // namespace
