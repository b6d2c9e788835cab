#include "platform/display/EffectCopies.h"

#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/NullRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Counts the rows handed to textures besides the textures made.
class CountingRenderer : public NullRenderer {
public:
    void updateTextureRows(void*, int, int, int rows, const uint32_t*) override { this->rows += rows; }
    long rows = 0;
};

// A button-like sprite on a stage: a picture cut from the middle of a taller atlas page.
class EffectCopiesTest : public ::testing::Test {
protected:
    std::shared_ptr<CountingRenderer> backend = std::make_shared<CountingRenderer>();
    spStage stage;
    spTexture atlas;
    spSprite button;

    void SetUp() override
    {
        Renderer::setCurrent(backend);
        stage = std::make_shared<Stage>(200, 200);
        atlas = Texture::fromPixels(64, 512, std::vector<uint32_t>(64 * 512, 0xFF336699));
        button = std::make_shared<Sprite>();
        button->addChild(std::make_shared<Image>(Texture::fromTexture(atlas, Rectangle(0, 256, 64, 32))));
        button->setPosition(50, 50);
        stage->addChild(button);
    }
    void TearDown() override
    {
        button.reset();
        atlas.reset();
        stage.reset();
        Renderer::setCurrent(nullptr);
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            stage->advanceTime(1.0 / 30);
    }
    // What drawing the frame makes: textures and rows.
    std::pair<int, long> drawMakes()
    {
        const int textures = backend->liveTextures();
        const long rows = backend->rows;
        stage->buildDrawList(Matrix(), 200, 200);
        return {backend->liveTextures() - textures, backend->rows - rows};
    }
    static constexpr int QUIET_FRAMES = static_cast<int>(EffectCopies::QUIET_SECONDS * 30);
};

TEST_F(EffectCopiesTest, IdleFramesMakeTheCopiesSoTheEffectsFirstDrawMakesNone)
{
    // Hidden and faded, as a button that is shown later: made all the same, and left as it was.
    button->setVisible(false);
    button->setAlpha(0.5f);
    button->setColorEffect({-0.3f, 0});
    stage->effectCopies().want(button, {0.1f, 0});
    stage->effectCopies().want(button, {0, -1});
    stage->effectCopies().want(button, {0.2f, 0}); // the same white copy
    stage->effectCopies().want(button, {-0.5f, 0}); // darkening needs none
    EXPECT_EQ(stage->effectCopies().pending(), 2u);
    const int textures = backend->liveTextures();
    frames(QUIET_FRAMES - 1);
    EXPECT_EQ(backend->liveTextures(), textures) << "the frames right after a build make nothing";
    EXPECT_EQ(backend->rows, 0);
    frames(1);
    EXPECT_EQ(backend->liveTextures(), textures + 1) << "one object's copies a frame";
    EXPECT_EQ(stage->effectCopies().pending(), 1u);
    frames(1);
    EXPECT_EQ(backend->liveTextures(), textures + 2);
    EXPECT_EQ(stage->effectCopies().pending(), 0u);
    EXPECT_GT(backend->rows, 0);
    EXPECT_LT(backend->rows, 2 * 512) << "only the bands the picture reads";
    EXPECT_FALSE(button->visible());
    EXPECT_FLOAT_EQ(button->alpha(), 0.5f);
    EXPECT_EQ(button->colorEffect(), (ColorEffect{-0.3f, 0}));

    button->setVisible(true);
    button->setAlpha(1);
    for (ColorEffect e : {ColorEffect{0.1f, 0}, ColorEffect{0, -1}}) {
        button->setColorEffect(e);
        EXPECT_EQ(drawMakes(), (std::pair<int, long>{0, 0})) << e.brightness << " " << e.saturation;
    }
}

// Quick fingers: a press before the copies are made draws them itself, and touches put the
// idle work off until nobody has touched for a while.
TEST_F(EffectCopiesTest, TouchesPutTheCopiesOffAndAPressBeforeThemStillDraws)
{
    stage->effectCopies().want(button, {0.1f, 0});
    frames(QUIET_FRAMES / 2);
    stage->touchProcessor().down(1, 60, 60);
    frames(3 * QUIET_FRAMES);
    EXPECT_EQ(stage->effectCopies().pending(), 1u) << "nothing is made while a finger is down";
    button->setColorEffect({0.1f, 0});
    const auto made = drawMakes();
    EXPECT_EQ(made.first, 1) << "the press draws its highlight with a copy of its own";
    EXPECT_GT(made.second, 0);
    stage->touchProcessor().up(1, 60, 60);
    button->setColorEffect({});
    // A tap between two frames counts as a touch too.
    frames(QUIET_FRAMES - 1);
    stage->touchProcessor().down(2, 10, 10);
    stage->touchProcessor().up(2, 10, 10);
    frames(QUIET_FRAMES);
    EXPECT_EQ(stage->effectCopies().pending(), 1u);
    const long rows = backend->rows;
    const int textures = backend->liveTextures();
    frames(1);
    EXPECT_EQ(stage->effectCopies().pending(), 0u);
    EXPECT_EQ(backend->liveTextures(), textures) << "made already by the press";
    EXPECT_EQ(backend->rows, rows);
}

TEST_F(EffectCopiesTest, ObjectsGoneFromTheStageAreLeftOut)
{
    auto other = std::make_shared<Sprite>();
    other->addChild(std::make_shared<Image>(Texture::fromTexture(atlas, Rectangle(0, 0, 64, 32))));
    stage->addChild(other);
    stage->effectCopies().want(other, {0, -1});
    stage->effectCopies().want(button, {0, -1});
    other->removeFromParent();
    button->dispose();
    const int textures = backend->liveTextures();
    frames(2 * QUIET_FRAMES);
    EXPECT_EQ(stage->effectCopies().pending(), 0u);
    EXPECT_EQ(backend->liveTextures(), textures);
    EXPECT_EQ(backend->rows, 0);
}

// A view built in a frame that does not show it yet (a screen behind the loading picture, a
// panel opened this frame) has what its first draw makes made ahead, as the stage's last frame
// was drawn: its labels' pictures in view (its parent's place counts) and the copies of what it
// shows greyed, so that draw makes nothing. A stage whose frames are not drawn makes nothing.
TEST_F(EffectCopiesTest, PrepareDrawMakesWhatTheNextDrawWouldOnAStageThatDraws)
{
    FontRegistry::registerTtf("test-sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto layer = std::make_shared<Sprite>();
    layer->setY(100);
    auto view = std::make_shared<Sprite>();
    auto greyed = std::make_shared<Image>(Texture::fromTexture(atlas, Rectangle(0, 0, 64, 32)));
    greyed->setColorEffect({0, -1});
    view->addChild(greyed);
    auto inView = std::make_shared<TextField>(120, 30, "In view", "test-sans", 16, 0xFFFFFF);
    inView->setY(40);
    auto below = std::make_shared<TextField>(120, 30, "Below", "test-sans", 16, 0xFFFFFF);
    below->setY(150); // in the target in the view's own space, below it through the layer's move
    view->addChild(inView);
    view->addChild(below);
    view->setVisible(false);
    view->setAlpha(0.5f);
    layer->addChild(view);
    stage->addChild(layer);

    const int textures = backend->liveTextures();
    frames(1);
    stage->prepareDraw(*view);
    EXPECT_EQ(backend->liveTextures(), textures) << "no frame drawn yet";
    stage->buildDrawList(Matrix(), 200, 200);
    frames(2);
    stage->prepareDraw(*view);
    EXPECT_EQ(backend->liveTextures(), textures) << "the last frame was not drawn";
    EXPECT_FALSE(inView->hasPicture());

    stage->buildDrawList(Matrix(), 200, 200);
    frames(1);
    stage->prepareDraw(*view);
    EXPECT_TRUE(inView->hasPicture());
    EXPECT_FALSE(below->hasPicture());
    EXPECT_EQ(backend->liveTextures(), textures + 2) << "the grey copy and the label's picture";
    EXPECT_GT(backend->rows, 0);
    EXPECT_FALSE(view->visible());
    EXPECT_FLOAT_EQ(view->alpha(), 0.5f);

    view->setVisible(true);
    view->setAlpha(1);
    EXPECT_EQ(drawMakes(), (std::pair<int, long>{0, 0}));
    FontRegistry::unregister("test-sans");
}

} // namespace
