/*
 * Tests skeletal animation from its JSON description to the moving picture: what
 * SkeletonData::parse accepts or refuses, how a built armature plays labels and sends events, and
 * how a WorldClock drives several armatures. The fixture parses kSkeleton, registers it and a
 * one-picture atlas with a Factory, and builds "walker" from them; both must be registered before
 * buildArmature, which finds them by name. Tests then advance time by hand and compare poses with
 * values worked out from the keys, so nothing depends on a real clock.
 */
#include "platform/anim/Juggler.h"
#include "platform/skeleton/Factory.h"
#include "platform/skeleton/WorldClock.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// The expected values in the tests are worked out from these numbers, so a change here means
// working them out again. "hand" is listed before its parent "arm", which makes the parser reorder
// the bones, and "ghost" names a texture that testAtlas() does not have.
const char* kSkeleton = R"({
  "name": "test",
  "armatures": [
    {"name": "walker",
     "bones": [
       {"name": "hand", "parent": "arm", "x": 5},
       {"name": "root"},
       {"name": "arm", "parent": "root", "x": 10, "alpha": 0.5},
       {"name": "pet", "parent": "root", "y": 50, "childArmature": "pet"}],
     "slots": [
       {"name": "arm", "bone": "arm", "texture": "anim/tile"},
       {"name": "ghost", "bone": "hand", "texture": "anim/notInTheAtlas"}],
     "animations": [
       {"name": "start", "duration": 1.0, "tracks": [
         {"bone": "arm", "keys": [{"time": 0, "x": 10, "ease": "linear"}, {"time": 1, "x": 20}]}]},
       {"name": "idle", "duration": 0.5, "tracks": [
         {"bone": "hand", "keys": [{"time": 0, "alpha": 1, "ease": "quadIn"}, {"time": 0.5, "alpha": 0}]},
         {"bone": "root", "keys": [{"time": 0, "rotation": 1.5707963}]}]}]},
    {"name": "pet",
     "bones": [{"name": "body"}],
     "slots": [{"name": "body", "bone": "body", "texture": "anim/tile", "pivotX": 0, "pivotY": 0}],
     "animations": [
       {"name": "start", "duration": 0.4, "tracks": [
         {"bone": "body", "keys": [{"time": 0, "y": 0}, {"time": 0.4, "y": 8}]}]}]}
  ]})";

spTextureAtlas testAtlas()
{
    // The texture is 32 x 32, but its one named picture covers 16 x 12 of it. Half of that, 8 and
    // 6, is the offset the slot test expects for a centred picture.
    auto atlas = std::make_shared<TextureAtlas>(Texture::fromPixels(32, 32, std::vector<uint32_t>(32 * 32, 0xFFFFFFFF)),
                                                R"(<TextureAtlas imagePath="t.png">
                                                     <SubTexture name="anim/tile" x="0" y="0" width="16" height="12"/>
                                                   </TextureAtlas>)");
    return atlas;
}

class ArmatureTest : public ::testing::Test {
protected:
    Factory factory;
    spArmature walker;
    // Each notice as "type:animation", in order of arrival, for example "loopComplete:start".
    std::vector<std::string> events;

    void SetUp() override
    {
        factory.addSkeletonData(SkeletonData::parse(parseJson(kSkeleton)));
        factory.addTextureAtlas(testAtlas(), "common");
        walker = factory.buildArmature("walker", "test", "common");
        // A fatal failure in SetUp keeps the test body from running, so the tests may use walker
        // without checking it again.
        ASSERT_NE(walker, nullptr);
        for (const auto& type : {Armature::LOOP_COMPLETE, Armature::COMPLETE})
            walker->on<ArmatureEvent>(type, this, [this](ArmatureEvent& e) {
                // Both event types go into the one list, so comparing it also checks their order
                // relative to each other.
                events.push_back(e.type() + ":" + e.animation());
            });
    }
    // In "start" the arm's x goes linearly from 10 to 20 in one second, so this reads 10 + 10 * t:
    // at 0.3 s it is 13.
    float armX() { return walker->getBone("arm")->pose().x; }
};

TEST(SkeletonData, RefusesDescriptionsItCannotBuild)
{
    // Each description is paired with a piece of text that the error must contain, so a case
    // refused for some other reason still fails.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"armatures": []})", "\"name\""},
        {R"({"name": "s"})", "\"armatures\""},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b", "parent": "nobody"}]}]})",
         "unknown parent"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b", "parent": "c"}, {"name": "c", "parent": "b"}]}]})",
         "own ancestor"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b"}, {"name": "b"}]}]})", "twice"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b"}], "slots": [{"name": "x", "bone": "c", "texture": "t"}]}]})",
         "unknown bone"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b", "x": "far"}]}]})", "number"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b"}], "animations": [{"name": "start", "duration": 1,
            "tracks": [{"bone": "b", "keys": [{"time": 0, "x": 1, "ease": "wobbly"}]}]}]}]})",
         "unknown ease"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b"}], "animations": [{"name": "start", "duration": 1,
            "tracks": [{"bone": "b", "keys": [{"time": 0.5, "x": 1}, {"time": 0.2, "x": 2}]}]}]}]})",
         "time"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b", "childArmature": "z"}]}]})",
         "unknown child armature"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": [{"name": "b", "childArmature": "c"}]},
                                        {"name": "c", "bones": [{"name": "d", "childArmature": "a"}]}]})",
         "too deep"},
        {R"({"name": "s", "armatures": [{"name": "a", "bones": []}, {"name": "a", "bones": []}]})", "twice"},
        {R"([1, 2])", "object"},
    };
    for (const auto& [json, message] : cases) {
        try {
            // Only SkeletonError is caught below. An exception of another type leaves the loop and
            // fails the test, with the remaining cases not run.
            SkeletonData::parse(parseJson(json));
            ADD_FAILURE() << "accepted " << json;
        } catch (const SkeletonError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Nine armatures whose bones each name the next one as a child: checked naively this grows as
// fan-out^depth. Each child is sized once, and a build past the limits is refused.
std::string fanOutSkeleton(int armatures, int fanOut)
{
    std::string json = R"({"name": "bomb", "armatures": [)";
    for (int a = 0; a < armatures; ++a) {
        json += (a ? "," : "") + std::string(R"({"name": "a)") + std::to_string(a) + R"(", "bones": [)";
        for (int b = 0; b < fanOut; ++b) {
            json += (b ? "," : "") + std::string(R"({"name": "b)") + std::to_string(b) + "\"";
            // The last armature names no child, which ends the chain: with 9 armatures the deepest
            // level is a8, reached through 8 levels of bones.
            if (a + 1 < armatures)
                json += R"(, "childArmature": "a)" + std::to_string(a + 1) + "\"";
            json += "}";
        }
        json += "]}";
    }
    return json + "]}";
}

TEST(SkeletonData, ChildFanOutIsCheckedOnceAndBounded)
{
    // 40^8 armatures if built: refused quickly, by size.
    try {
        SkeletonData::parse(parseJson(fanOutSkeleton(9, 40)));
        ADD_FAILURE() << "a build of 40^8 armatures was accepted";
    } catch (const SkeletonError& e) {
        EXPECT_NE(std::string(e.what()).find("too large"), std::string::npos) << e.what();
    }
    // A small fan within the limits still builds, children and all.
    auto data = SkeletonData::parse(parseJson(fanOutSkeleton(3, 4)));
    Factory factory;
    factory.addSkeletonData(data);
    factory.addTextureAtlas(testAtlas(), "common");
    // Three armatures with a fan-out of 4 come to 1 + 4 + 16 = 21 built armatures.
    auto armature = factory.buildArmature("a0", "bomb", "common");
    ASSERT_NE(armature, nullptr);
    ASSERT_NE(armature->getBone("b3"), nullptr);
}

TEST(SkeletonData, ParentsComeFirstAndChannelsKeepTheirOwnKeys)
{
    auto data = SkeletonData::parse(parseJson(kSkeleton));
    const ArmatureData* w = data->findArmature("walker");
    ASSERT_NE(w, nullptr);
    for (const auto& b : w->bones)
        if (b.parent >= 0) {
            // Parents are indices into the same list, and each must be smaller than the bone's own
            // index, so one pass from front to back meets every parent before its children.
            // "hand", first in the JSON, has to end up behind "arm".
            EXPECT_LT(b.parent, w->findBone(b.name)) << b.name;
        }
    const AnimationData* idle = w->findAnimation("idle");
    // One channel for hand's alpha and one for root's rotation: properties that no key mentions
    // get no channel. The samples below rely on hand's alpha coming first, as its track does in
    // the JSON.
    ASSERT_EQ(idle->channels.size(), 2u);
    const Channel& alpha = idle->channels[0];
    // Before the first key and after the last the channel holds the end values. In between, 0.25 s
    // of 0.5 s is half way, quadIn makes that 0.5 * 0.5 = 0.25, and alpha falls from 1 to 0.75.
    EXPECT_FLOAT_EQ(alpha.sample(-1), 1);
    EXPECT_FLOAT_EQ(alpha.sample(0.25), 0.75f) << "quadIn at half way has gone a quarter";
    EXPECT_FLOAT_EQ(alpha.sample(9), 0);
}

TEST_F(ArmatureTest, PlaysALabelTheGivenTimesWithEvents)
{
    EXPECT_FALSE(walker->isPlaying());
    EXPECT_FLOAT_EQ(armX(), 10) << "the setup pose before any play";
    ASSERT_TRUE(walker->play("start", 2));
    walker->advanceTime(0.5);
    EXPECT_NEAR(armX(), 15, 1e-4);
    EXPECT_TRUE(events.empty());
    // The total is now 1.1 s: one loop is over and the second stands at 0.1 s, where x is 11. The
    // remainder is carried over, not dropped.
    walker->advanceTime(0.6);
    EXPECT_EQ(events, std::vector<std::string>{"loopComplete:start"});
    EXPECT_NEAR(armX(), 11, 1e-4);
    // At 2.1 s the second and last loop has ended, so its loopComplete comes first and complete
    // follows. The 0.1 s left over does not start a third loop.
    walker->advanceTime(1.0);
    EXPECT_EQ(events, (std::vector<std::string>{"loopComplete:start", "loopComplete:start", "complete:start"}));
    EXPECT_FALSE(walker->isPlaying());
    EXPECT_TRUE(walker->isComplete());
    EXPECT_FLOAT_EQ(armX(), 20) << "it stays on the last pose";
    walker->advanceTime(5);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ArmatureTest, ForeverKeepsLoopingEvenOverALongStep)
{
    // A count of 0 means for ever. The single step of 10.25 s still reports each of the 10 loops
    // it crosses and leaves 0.25 s on the clock.
    walker->play("start", 0);
    walker->advanceTime(10.25);
    EXPECT_EQ(events.size(), 10u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "complete:start"), 0);
    EXPECT_TRUE(walker->isPlaying());
    EXPECT_NEAR(walker->currentTime(), 0.25, 1e-9);
    // A billion loops pass in this step. Sending a notice for each would stall the caller, so at
    // most 100 more are allowed while playing goes on.
    walker->advanceTime(1e9);
    EXPECT_LE(events.size(), 10u + 100u) << "a huge step sends a bounded number of notices";
    EXPECT_TRUE(walker->isPlaying());
}

TEST_F(ArmatureTest, StopAndGoToAFrame)
{
    walker->play("start");
    walker->advanceTime(0.3);
    walker->stop();
    // Time given after stop() is ignored, so x stays where 0.3 s put it.
    walker->advanceTime(0.3);
    EXPECT_NEAR(armX(), 13, 1e-4);
    EXPECT_FALSE(walker->isPlaying());
    EXPECT_TRUE(walker->gotoAndStop("start", 0.25));
    EXPECT_NEAR(armX(), 12.5, 1e-4);
    // Frame 15 gives the pose of 0.5 s, x = 15, so frames count at 30 to the second.
    EXPECT_TRUE(walker->gotoAndStopByFrame("start", 15));
    EXPECT_NEAR(armX(), 15, 1e-4);
    // An unknown label returns false and changes neither the current animation nor the pose, as
    // the last two checks show.
    EXPECT_FALSE(walker->play("nothing"));
    EXPECT_FALSE(walker->gotoAndStop("nothing", 0));
    EXPECT_EQ(walker->currentAnimation(), "start");
    EXPECT_NEAR(armX(), 15, 1e-4);
}

TEST_F(ArmatureTest, BonesComposeThroughTheirParents)
{
    walker->play("idle");
    walker->advanceTime(0.25);
    Bone* hand = walker->getBone("hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(walker->getBone("nobody"), nullptr);
    // root turned a quarter: arm's x of 10 and hand's 5 point down the y axis.
    Point p = hand->globalMatrix().transformPoint(0, 0);
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 15, 1e-3);
    // Hand's own alpha at 0.25 s is 0.75 and its parent arm has 0.5 from the setup pose, which
    // gives 0.375.
    EXPECT_NEAR(hand->globalAlpha(), 0.75f * 0.5f, 1e-4) << "alpha multiplies down the bones";
}

TEST_F(ArmatureTest, SlotsDrawTheirAtlasPictures)
{
    auto& display = *walker->display();
    // arm's picture and the child armature; the ghost's texture is not in the atlas.
    ASSERT_EQ(display.numChildren(), 2);
    auto image = std::dynamic_pointer_cast<Image>(display.getChildAt(0));
    ASSERT_NE(image, nullptr);
    // The bounds are taken in the armature's own space, so they include the bone's x of 10: the
    // left edge is 10 - 8 = 2.
    Rectangle box = image->getBounds(&display);
    EXPECT_FLOAT_EQ(box.x, 10 - 8) << "centred on its bone";
    EXPECT_FLOAT_EQ(box.y, -6);
    EXPECT_FLOAT_EQ(box.width, 16);
    Armature* pet = walker->getBone("pet")->childArmature();
    auto petImage = pet->display()->getChildAt(0);
    EXPECT_FLOAT_EQ(petImage->getBounds(pet->display().get()).x, 0) << "a pivot given in the slot";
    EXPECT_FLOAT_EQ(image->alpha(), 0.5f);
}

TEST_F(ArmatureTest, ChildArmatureRunsOnItsParentsClock)
{
    Armature* pet = walker->getBone("pet")->childArmature();
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(pet->isPlaying()) << "a child starts its first label for ever";
    std::vector<std::string> petEvents;
    pet->addEventListener(Armature::LOOP_COMPLETE, [&](Event& e) { petEvents.push_back(e.type()); });
    // The walker itself plays nothing here, yet its advanceTime still moves the child. Body's y
    // goes from 0 to 8 in 0.4 s, so 0.2 s gives 4; the next 0.3 s passes the end once.
    walker->advanceTime(0.2);
    EXPECT_NEAR(pet->getBone("body")->pose().y, 4, 1e-4);
    walker->advanceTime(0.3);
    EXPECT_EQ(petEvents.size(), 1u);
    EXPECT_EQ(walker->display()->getChildAt(1), pet->display());
    EXPECT_FLOAT_EQ(pet->display()->y(), 50) << "the child stands at its bone";
    // play() applies the pose at time 0 straight away, with no advance needed. Root's quarter turn
    // takes the pet's place from (0, 50) to (-50, 0).
    walker->play("idle");
    EXPECT_NEAR(pet->display()->x(), -50, 1e-3) << "and turns with it";
}

TEST_F(ArmatureTest, HandlersMayPlayAgainOrDispose)
{
    // This handler starts a new label from inside advanceTime. The play that is just ending must
    // not overwrite the new state when the handler returns.
    walker->on<ArmatureEvent>(Armature::COMPLETE, this, [this](ArmatureEvent&) { walker->play("idle", 1); });
    walker->play("start", 1);
    walker->advanceTime(1.0);
    EXPECT_EQ(walker->currentAnimation(), "idle");
    EXPECT_TRUE(walker->isPlaying());

    auto second = factory.buildArmature("walker", "test", "common");
    int completes = 0;
    // With a count of 1 the same step ends both the loop and the play, so complete would come
    // right after this notice if the handler had not disposed the armature. Capturing by reference
    // keeps the armature from owning itself through its own listener.
    second->addEventListener(Armature::LOOP_COMPLETE, [&](Event&) { second->dispose(); });
    second->addEventListener(Armature::COMPLETE, [&](Event&) { ++completes; });
    second->play("start", 1);
    second->advanceTime(2);
    EXPECT_TRUE(second->isDisposed());
    EXPECT_EQ(completes, 0) << "nothing is sent once disposed";
    EXPECT_TRUE(second->display()->isDisposed());
    // There is no check on this call: advancing a disposed armature just has to return without
    // harm.
    second->advanceTime(1);
}

TEST(WorldClock, AdvancesItsArmaturesOnEveryFrame)
{
    Factory factory;
    factory.addSkeletonData(SkeletonData::parse(parseJson(kSkeleton)));
    factory.addTextureAtlas(testAtlas(), "common");
    // An unknown atlas or armature name gives a null pointer, not an exception.
    EXPECT_EQ(factory.buildArmature("walker", "test", "elsewhere"), nullptr);
    EXPECT_EQ(factory.buildArmature("nobody", "test", "common"), nullptr);
    auto a = factory.buildArmature("walker", "test", "common");
    auto b = factory.buildArmature("walker", "test", "common");
    a->play("start");
    b->play("start");
    Juggler juggler;
    WorldClock clock;
    clock.attach(juggler);
    clock.add(a);
    clock.add(b);
    // Adding the same armature again has no effect; held twice, it would run at double speed.
    clock.add(a);
    EXPECT_EQ(clock.size(), 2u);
    // b is removed while the clock is in the middle of advancing its armatures, so the clock has
    // to bear changes to its list during that walk.
    a->addEventListener(Armature::LOOP_COMPLETE, [&](Event&) { clock.remove(b.get()); });
    // 31 frames of 1/30 s take a just past the end of its one-second label, which fires the
    // handler once and leaves 1/30 s.
    for (int i = 0; i < 31; ++i)
        juggler.advanceTime(1.0 / 30);
    EXPECT_NEAR(a->currentTime(), 1.0 / 30, 1e-6);
    EXPECT_FALSE(clock.contains(b.get()));
    double bTime = b->currentTime();
    juggler.advanceTime(0.1);
    EXPECT_EQ(b->currentTime(), bTime);
    EXPECT_NEAR(a->currentTime(), 1.0 / 30 + 0.1, 1e-6);
    clock.detach();
    juggler.advanceTime(0.1);
    EXPECT_NEAR(a->currentTime(), 1.0 / 30 + 0.1, 1e-6) << "detached, nothing moves";
}

} // namespace
