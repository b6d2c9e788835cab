/*
 * Checks the short-lived effects shown over the board: armature effects, animations loaded from
 * files, flying scores and the match clip. Each is created on a layer or overlay, played, and
 * expected to take itself off again; those with a completion callback must call it once, even when
 * their art is missing. The fixture stands in for the app by recording sounds and log lines, and
 * its juggler moves time. FakeArmature has no clock of its own, so armature effects end when a
 * test calls finish(), not through run().
 */
#include "game/view/effects/AnimatedEffect.h"
#include "game/view/effects/ExternalAnimation.h"
#include "game/view/effects/FlyingScore.h"
#include "game/view/effects/MatchLetterEffect.h"
#include "game/view/game/GameAssets.h"
#include "platform/anim/Juggler.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using namespace platform;

// An armature that plays until the test ends it.
struct FakeArmature : EffectArmature {
    // Kept for the fake's whole life, so a test can compare it with the layer's child.
    spDisplayObject view = std::make_shared<Sprite>();
    bool playing = false;
    // Counters rather than flags, so that a second start or a double dispose shows up.
    int plays = 0, disposed = 0;
    std::function<void()> done;
    spDisplayObject display() override { return view; }
    void gotoAndStop(const std::string&) override { playing = false; }
    void play(const std::string&) override
    {
        playing = true;
        ++plays;
    }
    void stop() override { playing = false; }
    bool isPlaying() const override { return playing; }
    void onComplete(std::function<void()> fn) override { done = std::move(fn); }
    void dispose() override { ++disposed; }
    // Plays the part of the animation reaching its end. The playing flag is cleared first, so the
    // callback already sees a stopped armature.
    void finish()
    {
        playing = false;
        // Called from a local, so the callback may dispose this armature or set a new callback
        // while it runs.
        if (auto fn = std::move(done))
            fn();
    }
};

class BoardEffectsTest : public ::testing::Test {
protected:
    Juggler juggler;
    std::shared_ptr<Sprite> layer = std::make_shared<Sprite>();
    std::vector<std::string> sounds, logs;
    spGameAssets assets = std::make_shared<GameAssets>();
    // Built from assets, so it has to be declared after it: members are initialised in the order
    // of declaration.
    ExternalAnimations files{assets};

    void SetUp() override
    {
        assets->setSoundPlayer([this](const std::string& id) { sounds.push_back(id); });
        assets->setLogger([this](const std::string& l) { logs.push_back(l); });
    }
    void TearDown() override
    {
        juggler.purge();
        DisplayObject::flushDisposals();
        assets->reset();
    }
    // Moves time on in frames of 1/30 s with a shorter last one: run(1.19) makes 35 full frames
    // and one of about 0.023 s. The 1e-9 limit keeps a rounding remainder from adding another
    // frame.
    void run(double s)
    {
        for (; s > 1e-9; s -= 1.0 / 30)
            juggler.advanceTime(std::min(s, 1.0 / 30));
    }
};

TEST_F(BoardEffectsTest, AnimatedEffectWithoutArmatureCompletesOnceWithinPlay)
{
    int calls = 0;
    auto e = AnimatedEffect::create(assets, layer.get(), 2, 3, "hammerAnim", [&] { ++calls; }, "smash");
    EXPECT_FALSE(e->hasArmature());
    e->play();
    // No armature factory is set, so play() has nothing to wait for and completes before it
    // returns. A caller must be ready for its callback to run inside play().
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(layer->numChildren(), 0);
    e->play();
    EXPECT_EQ(calls, 1);
    // An empty name finds nothing either.
    AnimatedEffect::create(assets, nullptr, 0, 0, "", [&] { ++calls; })->play();
    // One call from the first effect, whose second play() added none, and one from the effect with
    // the empty name.
    EXPECT_EQ(calls, 2);
}

TEST_F(BoardEffectsTest, AnimatedEffectWithArmatureCompletesOnceWhenItEnds)
{
    auto arm = std::make_shared<FakeArmature>();
    assets->setArmatureFactory([arm](const std::string& n) { return n == "crossExplosion" ? arm : nullptr; });
    int calls = 0;
    {
        auto e = AnimatedEffect::create(assets, layer.get(), 1, 2, "crossExplosion", [&] { ++calls; }, "crossBombExploding");
        // Row 1, column 2 gives the middle of a 78-pixel cell: x = 2 x 78 + 39 = 195 and y = 1 x
        // 78 + 39 = 117.
        EXPECT_EQ(e->x(), 195);
        EXPECT_EQ(e->y(), 117);
        e->play();
        e->play(); // already playing: nothing
    }
    EXPECT_EQ(arm->plays, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"crossBombExploding"});
    EXPECT_EQ(calls, 0);
    // The test's handle went out of scope above, yet the end of the armature must still reach the
    // callback and clean up.
    arm->finish();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(arm->disposed, 1);
    EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(BoardEffectsTest, ExternalAnimationWithMissingFileCompletesOnce)
{
    int calls = 0;
    auto a = files.create(juggler, "poisonExplosion", {101, 201}, true, [&] { ++calls; }, "vialExplode");
    // No animation loader is set, so the load fails and the callback runs inside create(), before
    // the handle is returned.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(a->isLoaded());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Animation 'poisonExplosion' loading failed!");
    EXPECT_TRUE(sounds.empty());
    // Playing the failed animation later must not complete it a second time.
    a->play();
    run(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(BoardEffectsTest, ExternalAnimationPlaysItsFileOnceOnTheOverlay)
{
    std::string asked;
    std::function<void(spEffectArmature)> answer;
    // The loader only stores its callback, so the test decides when the file comes in.
    assets->setAnimationLoader([&](const std::string& path, std::function<void(spEffectArmature)> done) {
        asked = path;
        answer = std::move(done);
    });
    files.setOverlay(layer.get());
    int calls = 0;
    {
        auto a = files.create(juggler, "winAnim", {5, 6}, true, [&] { ++calls; }, "levelComplete");
        EXPECT_FALSE(a->isLoaded());
    }
    EXPECT_EQ(asked, "./assets/graphics/mobile/winAnim" + std::string(ExternalAnimation::FILE_EXTENSION));
    auto armature = std::make_shared<FakeArmature>();
    // The file arrives after the test has let go of its handle. The animation goes onto the
    // overlay and starts by itself, and its sound is played now and not at the request.
    answer(armature);
    ASSERT_EQ(layer->numChildren(), 1);
    EXPECT_EQ(layer->getChildAt(0), armature->view);
    EXPECT_FLOAT_EQ(armature->view->x(), 5);
    EXPECT_FLOAT_EQ(armature->view->y(), 6);
    EXPECT_EQ(armature->plays, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"levelComplete"});
    // Passing time does not complete the animation; the end of its armature does.
    run(1);
    EXPECT_EQ(calls, 0);
    armature->finish();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(armature->disposed, 1);
    // A repeated end signal must neither call back nor dispose again.
    armature->finish();
    run(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(BoardEffectsTest, AnExternalAnimationNotYetCompletedIsFreedWhenTheAppDisposesIt)
{
    std::function<void(spEffectArmature)> answer;
    assets->setAnimationLoader(
        [&](const std::string&, std::function<void(spEffectArmature)> done) { answer = std::move(done); });
    files.setOverlay(layer.get());
    int calls = 0;
    // Weak pointers, so that the test does not keep the animations alive itself and can see when
    // they are freed.
    std::weak_ptr<ExternalAnimation> loading =
        files.create(juggler, "winAnim", {5, 6}, true, [&] { ++calls; });
    auto armature = std::make_shared<FakeArmature>();
    std::weak_ptr<ExternalAnimation> playing = files.create(juggler, "loseAnim", {0, 0}, true, [&] {
        ++calls;
    });
    // The second create() overwrote the stored callback, so this answers loseAnim, and the request
    // for winAnim stays open.
    answer(armature); // the second one's file is in and plays
    ASSERT_EQ(layer->numChildren(), 1);
    EXPECT_FALSE(loading.expired()) << "an animation keeps itself alive until it completes";
    EXPECT_FALSE(playing.expired());

    // Must free both states, the one still waiting for its file and the one playing, and take the
    // latter's view off the overlay without calling back.
    files.disposeRunning();
    EXPECT_TRUE(loading.expired()) << "a file that never came in must not keep its animation for ever";
    EXPECT_TRUE(playing.expired());
    EXPECT_EQ(layer->numChildren(), 0);
    EXPECT_EQ(armature->disposed, 1);
    EXPECT_EQ(calls, 0) << "disposed, not completed";
}

// Two apps alive in one process each play their files on their own overlay, with their own loads
// and sounds; each knows only its own running ones, and the end of one leaves the other's playing.
TEST_F(BoardEffectsTest, TwoAppsAnimationFilesNeverMeet)
{
    auto stage = std::make_shared<Stage>(768, 1024);
    struct App {
        spGameAssets assets = std::make_shared<GameAssets>();
        std::vector<std::function<void(spEffectArmature)>> answers;
        std::vector<std::string> sounds;
        std::shared_ptr<Sprite> overlay = std::make_shared<Sprite>();
        // Held by pointer so that the test can end one app with reset(). It comes after assets and
        // overlay, so it is destroyed before them; it was given the overlay as a raw pointer.
        std::unique_ptr<ExternalAnimations> files;
        int completed = 0;
    };
    App first, second;
    for (App* app : {&first, &second}) {
        // Captures the pointer by value: the loop variable is gone when the file is answered, but
        // the App it points to is not.
        app->assets->setAnimationLoader([app](const std::string&, std::function<void(spEffectArmature)> done) {
            app->answers.push_back(std::move(done));
        });
        app->assets->setSoundPlayer([app](const std::string& id) { app->sounds.push_back(id); });
        app->files = std::make_unique<ExternalAnimations>(app->assets);
        app->files->setOverlay(app->overlay.get());
        stage->addChild(app->overlay);
    }
    first.files->create(juggler, "winAnim", {0, 0}, true, [&] { ++first.completed; }, "levelComplete");
    second.files->create(juggler, "loseAnim", {0, 0}, true, [&] { ++second.completed; }, "levelFail");
    ASSERT_EQ(first.answers.size(), 1u) << "each app loads its own files";
    ASSERT_EQ(second.answers.size(), 1u);
    auto win = std::make_shared<FakeArmature>(), lose = std::make_shared<FakeArmature>();
    first.answers[0](win);
    second.answers[0](lose);
    ASSERT_EQ(first.overlay->numChildren(), 1);
    ASSERT_EQ(second.overlay->numChildren(), 1);
    EXPECT_EQ(first.overlay->getChildAt(0), win->view);
    EXPECT_EQ(second.overlay->getChildAt(0), lose->view);
    EXPECT_EQ(first.sounds, std::vector<std::string>{"levelComplete"});
    EXPECT_EQ(second.sounds, std::vector<std::string>{"levelFail"});
    EXPECT_TRUE(first.files->isShown("winAnim"));
    EXPECT_FALSE(first.files->isShown("loseAnim"));
    EXPECT_TRUE(second.files->isShown("loseAnim"));
    EXPECT_FALSE(second.files->isShown("winAnim"));

    // Ending the manager has to stop its running animation, just as disposeRunning() does, and
    // must not touch the second app's.
    first.files.reset(); // the first app ends
    EXPECT_EQ(win->disposed, 1);
    EXPECT_EQ(first.overlay->numChildren(), 0);
    EXPECT_EQ(first.completed, 0) << "ended with its app, not completed";
    EXPECT_TRUE(second.files->isShown("loseAnim")) << "the other app's plays on";
    EXPECT_EQ(lose->disposed, 0);
    lose->finish();
    EXPECT_EQ(second.completed, 1);
    EXPECT_FALSE(second.files->isShown("loseAnim"));
    stage->removeChildren();
}

TEST_F(BoardEffectsTest, FlyingScoreTextAndStyle)
{
    // A multiplier of 1 gives a plus sign and grouped thousands, a larger one gives the form 2x5,
    // and a score of zero reads "-0".
    const std::tuple<int, int, const char*> texts[] = {
        {12345, 1, "+12,345"}, {120, 1, "+120"}, {5, 2, "2x5"}, {0, 1, "-0"}, {3, 2, "2x3"}};
    for (const auto& [score, m, text] : texts)
        EXPECT_EQ(FlyingScore::textFor(score, m), text);
    // Upper limits belong to the lower style: 400 is still score1 and 401 is score2.
    const std::pair<int, const char*> styles[] = {{400, "ScoreMessages.score1"},  {401, "ScoreMessages.score2"},
                                                  {800, "ScoreMessages.score2"},  {1200, "ScoreMessages.score3"},
                                                  {1250, "ScoreMessages.score4"}, {2001, "ScoreMessages.score5"}};
    for (const auto& [score, style] : styles)
        EXPECT_EQ(FlyingScore::styleFor(score), style);
}

TEST_F(BoardEffectsTest, FlyingScoreRisesAndGoes)
{
    std::vector<std::string> asked;
    assets->setTextFactory([&](const std::string& style) {
        asked.push_back(style);
        return std::make_shared<TextField>(100, 40, "", "", 20, 0);
    });
    // Starts at y = 100 and rises by 40, so it ends at y = 60. It stays hidden until play().
    auto f = FlyingScore::create(juggler, *assets, layer.get(), {50, 100}, 4,
                                 {.isLetterScore = true, .duration = 1.2, .distance = 40, .scale = 1.2, .multiplier = 2});
    EXPECT_EQ(asked, std::vector<std::string>{"GameScreen.extraMovesTimeStyle"});
    EXPECT_EQ(f->field()->text(), "2x4");
    EXPECT_EQ(f->field()->color(), 0x2BFE7Fu);
    EXPECT_FALSE(f->visible());
    f->play();
    EXPECT_TRUE(f->visible());
    run(1.19);
    EXPECT_EQ(layer->numChildren(), 1);
    // 1.19 + 0.02 = 1.21 s, just past the duration of 1.2 s. The handle f keeps the object
    // readable after it has left the layer.
    run(0.02);
    EXPECT_NEAR(f->y(), 60, 0.01);
    EXPECT_NEAR(f->scaleX(), 1.2, 0.01);
    EXPECT_EQ(layer->numChildren(), 0);
}

TEST_F(BoardEffectsTest, MatchLetterEffectWithoutFramesShowsNothing)
{
    auto m = MatchLetterEffect::create(juggler, *assets, layer.get(), 1, 1);
    m->play();
    EXPECT_EQ(layer->numChildren(), 0);
    auto tex = Texture::fromPixels(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    // Two frames for the one prefix the effect asks for; other names get an empty list, as if the
    // art were missing.
    assets->setTextures(nullptr, [tex](const std::string& p) {
        return p == "effects/matchAnim_" ? std::vector<spTexture>{tex, tex} : std::vector<spTexture>{};
    });
    auto shown = MatchLetterEffect::create(juggler, *assets, layer.get(), 1, 1);
    shown->play();
    EXPECT_EQ(layer->numChildren(), 1);
    EXPECT_EQ(shown->clip()->x(), 117);
    // Two frames at 18 per second last about 0.11 s; the extra 0.02 s takes the clock past the
    // end.
    run(2.0 / 18 + 0.02);
    EXPECT_EQ(layer->numChildren(), 0);
}

} // namespace
} // namespace game
