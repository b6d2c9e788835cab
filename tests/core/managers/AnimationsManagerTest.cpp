/*
 * Tests how armatures are built from skeleton data and texture atlases and how they move with
 * time. An armature needs both sources: its skeleton must be added and its atlas must be
 * registered from those the assets manager has already loaded. Once built, it sits on the
 * animation clock, which the fixture drives through the juggler at 30 frames a second. The JSON
 * constants are small skeletons made to differ in just the points under test.
 */
#include "AssetsFixture.h"

#include "core/managers/AnimationsManager.h"
#include "platform/value/Json.h"

using core::AnimationsManager;
using namespace assets_test;

namespace {

// One armature with one slot, so its display has one child. Its animation lasts 1.2 seconds, which
// is 36 frames of the fixture.
const char* kCommon = R"({"name": "common", "armatures": [
  {"name": "loadingAnim", "bones": [{"name": "root"}, {"name": "tile", "parent": "root"}],
   "slots": [{"name": "tile", "bone": "tile", "texture": "anim/tile"}],
   "animations": [{"name": "start", "duration": 1.2, "tracks": [
     {"bone": "tile", "keys": [{"time": 0, "rotation": 0}, {"time": 1.2, "rotation": 6.2832}]}]}]}]})";

// Reuses the name loadingAnim without any slots, so the number of children tells which skeleton an
// armature was built from.
const char* kOther = R"({"name": "other", "armatures": [
  {"name": "loadingAnim", "bones": [{"name": "root"}], "animations": [{"name": "start", "duration": 5}]},
  {"name": "spiderAnim", "bones": [{"name": "root"}]}]})";

class AnimationsManagerTest : public AssetsFixture {
protected:
    std::unique_ptr<AnimationsManager> anims;
    void SetUp() override
    {
        // The base fixture must come first, because it creates the assets manager that the
        // animations manager is given by reference.
        AssetsFixture::SetUp();
        anims = std::make_unique<AnimationsManager>(juggler, *assets);
        assets->enqueueAtlas(atlas("common"));
        assets->loadQueue({});
        frames(3);
        ASSERT_TRUE(assets->hasAtlases({atlas("common")}));
    }
    void TearDown() override
    {
        // Goes before the base TearDown, which destroys the assets manager this object was given.
        anims.reset();
        AssetsFixture::TearDown();
    }
};

TEST_F(AnimationsManagerTest, NothingBeforeAnySkeleton)
{
    EXPECT_FALSE(anims->hasArmature("loadingAnim"));
    EXPECT_EQ(anims->createArmature("loadingAnim", "common"), nullptr);
    EXPECT_EQ(anims->clock().size(), 0u);
    // Asking for no atlases at all is answered with true. The vector type is spelled out because
    // the call also accepts a JSON value.
    EXPECT_TRUE(anims->hasTextureAtlases(std::vector<std::string>{}));
    EXPECT_FALSE(anims->hasTextureAtlases(std::vector<std::string>{"common"}));
}

TEST_F(AnimationsManagerTest, SkeletonsRegisterOnceAndBadOnesAreLeftOut)
{
    auto common = platform::parseJson(kCommon);
    EXPECT_FALSE(anims->hadSkeletonData(common));
    anims->addSkeletonData(common);
    EXPECT_TRUE(anims->hadSkeletonData(common));
    EXPECT_TRUE(anims->hasArmature("loadingAnim"));
    EXPECT_FALSE(anims->hasArmature("spiderAnim"));

    auto bad = platform::parseJson(R"({"name": "broken", "armatures": [{"bones": []}]})");
    anims->addSkeletonData(bad);
    // A skeleton that is refused leaves no trace: it does not count as added, and its name is not
    // listed.
    EXPECT_FALSE(anims->hadSkeletonData(bad));
    EXPECT_FALSE(anims->hadSkeletonData(platform::parseJson("{}")));
    EXPECT_EQ(anims->skeletonNames(), std::vector<std::string>{"common"});

    // The same data is now added a second time, so the single removal below has to clear both
    // entries.
    anims->addSkeletonData(common);
    anims->removeSkeletonData(common);
    EXPECT_TRUE(anims->skeletonNames().empty()) << "every occurrence goes";
    EXPECT_FALSE(anims->hasArmature("loadingAnim"));
}

TEST_F(AnimationsManagerTest, ArmaturesNeedTheirAtlasAndRunOnTheFrameClock)
{
    anims->addSkeletonData(platform::parseJson(kCommon));
    EXPECT_EQ(anims->createArmature("loadingAnim", "common"), nullptr) << "the atlas is not registered yet";
    EXPECT_EQ(anims->clock().size(), 0u);

    // An entry may be an object with a name or just the name. The second atlas was never loaded,
    // so it is skipped without harm to the first.
    anims->addTextureAtlases(platform::parseJson(R"([{"name": "common"}, "notLoaded"])"));
    EXPECT_TRUE(anims->hasTextureAtlases(std::vector<std::string>{"common"}));
    EXPECT_FALSE(anims->hasTextureAtlases(platform::parseJson(R"(["common", "notLoaded"])")));
    // The factory refers to the very atlas of the assets manager, not to a copy.
    EXPECT_EQ(anims->factory().getTextureAtlas("common"), assets->getTextureAtlas("common"));

    auto loading = anims->createArmature("loadingAnim", "common");
    ASSERT_NE(loading, nullptr);
    EXPECT_TRUE(anims->clock().contains(loading.get()));
    EXPECT_EQ(loading->display()->numChildren(), 1);
    int loops = 0;
    loading->addEventListener(platform::Armature::LOOP_COMPLETE, [&](platform::Event&) { ++loops; });
    loading->play("start");
    // 18 frames of 1/30 second make 0.6 seconds, half of the animation. The 20 frames after that
    // bring the sum to about 1.27, past the end at 1.2 exactly once.
    frames(18);
    EXPECT_NEAR(loading->currentTime(), 0.6, 1e-6);
    frames(20);
    EXPECT_EQ(loops, 1);

    anims->disposeArmature(loading);
    EXPECT_FALSE(anims->clock().contains(loading.get()));
    EXPECT_TRUE(loading->isDisposed());
    // Time must stand still after disposal even though the juggler keeps running.
    double t = loading->currentTime();
    frames(5);
    EXPECT_EQ(loading->currentTime(), t);

    anims->removeTextureAtlases(std::vector<std::string>{"common"});
    EXPECT_FALSE(anims->hasTextureAtlases(std::vector<std::string>{"common"}));
    EXPECT_NE(assets->getTextureAtlas("common"), nullptr) << "the atlas stays in the assets manager";
}

TEST_F(AnimationsManagerTest, TheFirstSkeletonThatDefinesANameBuildsIt)
{
    // The order of these two calls decides the result: both skeletons define loadingAnim, and the
    // one added first is used.
    anims->addSkeletonData(platform::parseJson(kOther));
    anims->addSkeletonData(platform::parseJson(kCommon));
    anims->addTextureAtlases(std::vector<std::string>{"common"});
    auto built = anims->createArmature("loadingAnim", "common");
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->display()->numChildren(), 0) << "the armature of \"other\", which has no slots";
    EXPECT_TRUE(anims->hasArmature("spiderAnim"));
}

TEST_F(AnimationsManagerTest, DisposeStopsTheClock)
{
    anims->addSkeletonData(platform::parseJson(kCommon));
    anims->addTextureAtlases(std::vector<std::string>{"common"});
    auto a = anims->createArmature("loadingAnim", "common");
    a->play("start");
    anims->dispose();
    // The clock has left the juggler, so the frames that follow cannot move the armature from time
    // 0, although it was told to play.
    EXPECT_FALSE(anims->clock().isAttached());
    frames(5);
    EXPECT_EQ(a->currentTime(), 0);
    EXPECT_FALSE(anims->hasArmature("loadingAnim"));
}

} // namespace
