/*
 * Drives the loading indicator through the app's show and hide calls and checks what then hangs on
 * the top layer. The indicator comes from the running app and the layer from the shared context,
 * so the tests need the shell the fixture starts. The backdrop needs no assets, while the
 * animation needs the common atlases, then the animation data, then the setup map's callback,
 * before the show. The last two tests use the same shell to check teardown, with and without
 * screens, and a repeated atlas callback.
 */
#include "game/ShellFixture.h"

#include "core/managers/AnimationsManager.h"
#include "core/managers/LayersManager.h"
#include "game/controller/LoadController.h"
#include "core/ui/ToolTip.h"
#include "game/view/screens/StartScreen.h"
#include "platform/display/FontRegistry.h"

#include <fstream>
#include <iterator>

using game::Context;

class LoadingIndicatorTest : public ShellFixture {
protected:
    game::LoadingIndicator& indicator() { return *app->loadingIndicator(); }
    platform::DisplayObjectContainer* top() { return Context::layersManager()->getLayer(core::LayersManager::TOP_LAYER); }

    void loadAnimations() { applyPackagedGameData(); }
};

TEST_F(LoadingIndicatorTest, BeforeTheCommonAtlasItIsTheDimmedBackdropAlone)
{
    app->showLoading();
    EXPECT_TRUE(indicator().shown());
    EXPECT_EQ(indicator().parent(), top());
    ASSERT_TRUE(indicator().back());
    EXPECT_FLOAT_EQ(indicator().back()->alpha(), 0.7f);
    EXPECT_FLOAT_EQ(indicator().back()->width(), 768);
    EXPECT_FLOAT_EQ(indicator().back()->height(), 1024);
    EXPECT_FALSE(indicator().loadingArmature());
    // A second show while already shown must not stack another backdrop, so the child count stays
    // at 1.
    app->showLoading();
    EXPECT_EQ(indicator().numChildren(), 1);
    app->hideLoading();
    EXPECT_FALSE(indicator().shown());
    EXPECT_EQ(indicator().parent(), nullptr);
    // A repeated hide is accepted too: the indicator has no parent by now, yet its backdrop is
    // kept.
    app->hideLoading();
    EXPECT_TRUE(indicator().created()) << "the backdrop stays for the next show";
}

TEST_F(LoadingIndicatorTest, WithTheAtlasAndTheAnimationDataItLoopsTheAnimationAtTheCentre)
{
    loadAtlases(Context::setupMap()->commonAtlases());
    loadAnimations();
    Context::setupMap()->onCommonAtlasLoaded();
    app->showLoading();
    auto armature = indicator().loadingArmature();
    ASSERT_TRUE(armature);
    EXPECT_TRUE(armature->isPlaying());
    EXPECT_EQ(armature->currentAnimation(), "start");
    // The armature is doubled in size and stands at half of 768 by 1024, which is (384, 512).
    EXPECT_FLOAT_EQ(armature->display()->scaleX(), 2);
    EXPECT_FLOAT_EQ(armature->display()->x(), 384);
    EXPECT_FLOAT_EQ(armature->display()->y(), 512);
    step(3);
    EXPECT_TRUE(armature->isPlaying()) << "endless";
    app->hideLoading();
    // The indicator lets go of the armature on hide; the local handle lets the test see that it
    // was also stopped.
    EXPECT_FALSE(indicator().loadingArmature());
    EXPECT_FALSE(armature->isPlaying());
}

TEST_F(LoadingIndicatorTest, TheNextShowCoversTheNewDesignSize)
{
    app->showLoading();
    // The backdrop takes its size at show time, so after this resize it stays 768 wide until a
    // hide and a new show.
    stage->setStageSize(1365, 768);
    EXPECT_FLOAT_EQ(indicator().back()->width(), 768) << "not resized while shown";
    app->hideLoading();
    app->showLoading();
    EXPECT_FLOAT_EQ(indicator().back()->width(), 1365);
    EXPECT_FLOAT_EQ(indicator().back()->height(), 768);
}

TEST_F(LoadingIndicatorTest, TheRootDisposesWithoutScreensAndOnceScreensExist)
{
    EXPECT_FALSE(app->startScreen());
    app->dispose();
    EXPECT_FALSE(Context::hasInstance());
    // Called by hand so that start can build a second shell within one test, the first having been
    // disposed.
    TearDown();
    start(768, 1024);
    // The call is repeated on purpose: creating the screens twice must leave one working set.
    app->createScreens();
    app->createScreens();
    ASSERT_TRUE(app->startScreen());
    // Every screen the app names is registered.
    EXPECT_TRUE(app->missingScreens().empty());
    EXPECT_TRUE(app->gameScreen());
    EXPECT_TRUE(app->mapScreen());
    EXPECT_TRUE(app->storyScreen());
    EXPECT_TRUE(app->promoScreen());
    EXPECT_TRUE(app->noLivesPromoScreen());
    // Keeps a handle to the screen so its state can be read after the app has gone.
    auto screen = app->startScreen();
    app->dispose();
    EXPECT_TRUE(screen->isDisposed());
}

TEST_F(LoadingIndicatorTest, TheCommonAtlasIsRegisteredForAnimationsOnlyOnce)
{
    loadAtlases(Context::setupMap()->commonAtlases());
    auto* anims = Context::animationsManager();
    Context::setupMap()->onCommonAtlasLoaded();
    EXPECT_TRUE(anims->hasTextureAtlases(std::vector<std::string>{"common"}));
    EXPECT_TRUE(core::ToolTip::DEFAULT_SCALE9_TEXTURE().has_value());
    Context::setupMap()->onCommonAtlasLoaded();
    EXPECT_TRUE(anims->hasTextureAtlases(std::vector<std::string>{"common"}));
    EXPECT_TRUE(platform::FontRegistry::has("Merge Pro Bmp"));
}
