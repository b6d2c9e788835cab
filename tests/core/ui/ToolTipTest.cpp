/*
 * Checks tooltip bubbles on their own, by the size they get from their text, and through
 * PopUpManager, which ties a bubble to a target and shows it on hover. Hover and press events
 * enter at the stage's touch processor; the bubble is then added to the top layer and faded by the
 * juggler, so a test must advance the juggler before it checks a finished fade. A fixed-width font
 * makes each expected size and position a matter of simple arithmetic. The settings, layers and
 * manager are shared through the fixture and built anew for each test.
 */
#include "core/managers/LayersManager.h"
#include "core/managers/PopUpManager.h"
#include "core/ui/ToolTip.h"
#include "core/ui/LayoutSettings.h"
#include "core/ui/UiSettings.h"
#include "core/utils/AlignUtil.h"
#include "platform/anim/Juggler.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using core::LayersManager;
using core::PopUpManager;
using core::ToolTip;
using platform::Value;

namespace {

platform::spTexture blank(int w, int h)
{
    // The cast comes before the multiplication, so the pixel count is computed in size_t and not
    // in int.
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, ~0u));
}

// Every printable character is 10 px wide and lines are 20 px high at size 10, so sizes can be
// counted by hand.
void registerFixedFont()
{
    // The font's size of 10 equals the size in fixedStyle(), so glyphs are laid out unscaled.
    std::string xml = R"(<font><info face="fixed" size="10"/><common lineHeight="20" base="16"/><chars>)";
    // Codes 32 to 126, the printable ASCII range. All glyphs share one 8 x 16 spot of the page,
    // since only their metrics matter.
    for (int c = 32; c < 127; ++c)
        xml += "<char id=\"" + std::to_string(c) +
               "\" x=\"0\" y=\"0\" width=\"8\" height=\"16\" xoffset=\"1\" yoffset=\"2\" xadvance=\"10\"/>";
    xml += "</chars></font>";
    platform::FontRegistry::registerBitmapFont("fixed", std::make_shared<platform::BitmapFont>(blank(16, 16), xml));
}

Value fixedStyle()
{
    Value s = Value::object();
    s.set("font", "fixed");
    s.set("size", 10);
    s.set("hAlign", "left");
    return s;
}

struct ToolTipFixture : ::testing::Test {
    platform::Juggler j;
    platform::spStage stage = std::make_shared<platform::Stage>(400, 300);
    platform::spSprite root = std::make_shared<platform::Sprite>();
    std::unique_ptr<LayersManager> layers;
    std::unique_ptr<PopUpManager> popUps;
    // Optional because the settings need the top layer, which exists only once SetUp() has built
    // the layers.
    std::optional<core::UiSettings::Installed> ui;
    std::shared_ptr<platform::Quad> target = std::make_shared<platform::Quad>(60, 60);
    // Must stay below stage: members are initialized in the order of declaration, and this one
    // dereferences it.
    core::LayoutSettings::Installed layout{core::LayoutSettings::current().on(*stage)};

    // The order matters: the layers need root, the settings need a layer, and the manager needs
    // the layers. The target ends up covering 100 to 160 on both axes, which the pointer positions
    // in the tests rely on.
    void SetUp() override
    {
        registerFixedFont();
        stage->addChild(root);
        layers = std::make_unique<LayersManager>(root.get());
        ui.emplace(core::UiSettings{.toolTipParent = layers->getLayer(LayersManager::TOP_LAYER),
                                    .juggler = &j,
                                    .toolTipDelay = 0,
                                    .toolTipBack = core::Scale9Texture{blank(38, 38), {6, 6, 26, 26}}});
        popUps = std::make_unique<PopUpManager>(layers.get());
        ui->value().toolTipStyle = fixedStyle();
        target->setPosition(100, 100);
        layers->addChild(target, LayersManager::SCREENS_LAYER);
    }
    void TearDown() override
    {
        // Drops running fades first, before the objects they may act on are released.
        j.purge();
        popUps.reset();
        layers.reset();
        ui.reset();
        platform::FontRegistry::unregister("fixed");
    }
    platform::TouchProcessor& tp() { return stage->touchProcessor(); }
    platform::DisplayObjectContainer* topLayer() { return layers->getLayer(LayersManager::TOP_LAYER); }
};

} // namespace

TEST_F(ToolTipFixture, BubbleIsTheTextPlusTwicePadding)
{
    // The third argument is a fixed text width, with 0 for as wide as the text; the fourth is the
    // padding. Thirty characters of 10 px make 300, and 10 on each side makes 320.
    ToolTip tip(std::string(30, 'x'), {}, 0, 10);
    ASSERT_NE(tip.txtTip, nullptr);
    EXPECT_FLOAT_EQ(tip.txtTip->width(), 300);
    EXPECT_FLOAT_EQ(tip.txtTip->height(), 20);
    EXPECT_FLOAT_EQ(tip.support->width(), 320);
    EXPECT_FLOAT_EQ(tip.support->height(), 40);
    EXPECT_FLOAT_EQ(tip.txtTip->x(), 10);
    EXPECT_FLOAT_EQ(tip.txtTip->y(), 10);
    EXPECT_FALSE(tip.touchable());

    ToolTip padded("abc"); // no padding given: the default
    EXPECT_FLOAT_EQ(padded.support->width(), 30 + 2 * ToolTip::DEFAULT_PADDING());
}

TEST_F(ToolTipFixture, FixedWidthWrapsAndGrowsDownward)
{
    // 40 characters in words of 4: 24 fit a line of 250 px, the rest go below.
    std::string text;
    for (int i = 0; i < 8; ++i)
        text += i ? " abcd" : "abcd";
    // The fixed width applies to the text alone, and padding is added outside it: 250 + 20 wide,
    // and two lines of 20 plus 20 high.
    ToolTip tip(text, {}, 250, 10);
    EXPECT_FLOAT_EQ(tip.txtTip->width(), 250);
    EXPECT_FLOAT_EQ(tip.txtTip->height(), 40);
    EXPECT_FLOAT_EQ(tip.support->width(), 270);
    EXPECT_FLOAT_EQ(tip.support->height(), 60);
}

TEST_F(ToolTipFixture, TextFunctionIsAskedAtEveryRedrawAndNoTextLeavesTheBubble)
{
    int asked = 0;
    // The string grows by one letter per call, so the width of the bubble also tells how often the
    // function was asked.
    ToolTip tip(std::function<std::string()>([&asked] { return std::string(++asked, 'y'); }), {}, 0, 10);
    EXPECT_EQ(asked, 1);
    tip.update();
    EXPECT_EQ(asked, 2);
    EXPECT_FLOAT_EQ(tip.support->width(), 20 + 20);
    // An empty text does not shrink or empty the bubble: the last drawn size and string stay.
    tip.setText(std::string());
    EXPECT_FLOAT_EQ(tip.support->width(), 40);
    EXPECT_EQ(tip.txtTip->text(), "yy");

    // Without a background texture a tooltip builds no children, so txtTip is null and update()
    // has to cope with that.
    ui->value().toolTipBack.reset();
    ToolTip bare("no back");
    EXPECT_EQ(bare.numChildren(), 0);
    EXPECT_EQ(bare.txtTip, nullptr);
    bare.update();
}

TEST_F(ToolTipFixture, HoverShowsFollowsAndStaysOnTheStage)
{
    // The two nullopt arguments leave side and offset to the defaults. Four characters with
    // padding 10 make the bubble 60 x 40, the size used in the sums below.
    popUps->assignToolTip("hint", target.get(), std::nullopt, std::nullopt, 0, {}, 10);
    auto bubble = popUps->getToolTip(target.get());
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->parent(), nullptr);
    tp().hover(0, 120.6f, 130.2f);
    ASSERT_EQ(bubble->parent(), topLayer());
    // The default offset is 10 and the fraction is cut off: 120.6 + 10 = 130.6 becomes 130, where
    // rounding would give 131.
    EXPECT_FLOAT_EQ(bubble->x(), 130); // whole pixels, beside and below the pointer
    EXPECT_FLOAT_EQ(bubble->y(), 140);
    tp().hover(0, 150, 150);
    EXPECT_FLOAT_EQ(bubble->x(), 160);
    j.advanceTime(ToolTip::TOOLTIP_FADE_TIME);
    EXPECT_FLOAT_EQ(bubble->alpha(), 1);

    // Near the right and bottom edges it sits flush with them (60 x 40 bubble).
    target->setPosition(330, 250);
    tp().hover(0, 380, 290);
    EXPECT_FLOAT_EQ(bubble->x(), 400 - 60);
    EXPECT_FLOAT_EQ(bubble->y(), 300 - 40);

    tp().hover(0, 10, 10); // off the target: fades out, then leaves its parent
    EXPECT_EQ(bubble->parent(), topLayer());
    j.advanceTime(ToolTip::TOOLTIP_FADE_TIME);
    EXPECT_EQ(bubble->parent(), nullptr);
    // Hiding only detaches the bubble, so the next hover can show the same object.
    EXPECT_FALSE(bubble->isDisposed());
}

TEST_F(ToolTipFixture, OtherSidesOfThePointerAndTheDelay)
{
    ui->value().toolTipDelay = 0.5;
    popUps->assignToolTip("hint", target.get(), std::string("alignLeft-alignTop"), platform::Point{5, 5}, 0, {}, 10);
    auto bubble = popUps->getToolTip(target.get());
    tp().hover(0, 150, 150);
    // Left and above, the bubble's own size is subtracted too: 150 - 60 - 5 = 85 and 150 - 40 - 5
    // = 105.
    EXPECT_FLOAT_EQ(bubble->x(), 150 - 60 - 5);
    EXPECT_FLOAT_EQ(bubble->y(), 150 - 40 - 5);
    EXPECT_FLOAT_EQ(bubble->alpha(), 0); // transparent until the delay has passed
    j.advanceTime(0.5);
    // The fade may just have begun: the clock's sum of steps lands within rounding of the delay.
    EXPECT_NEAR(bubble->alpha(), 0, 1e-6);
    j.advanceTime(ToolTip::TOOLTIP_FADE_TIME);
    EXPECT_FLOAT_EQ(bubble->alpha(), 1);

    // Registering again changes the alignment of the same bubble, so the pointer held above stays
    // valid. Centred and without an offset, it is shifted by half its size, 30 and 20.
    popUps->assignToolTip("hint", target.get(), std::string("alignCenter-alignMiddle"), std::nullopt, 0, {}, 10);
    tp().hover(0, 151, 151);
    EXPECT_FLOAT_EQ(bubble->x(), 151 - 30);
    EXPECT_FLOAT_EQ(bubble->y(), 151 - 20);
}

TEST_F(ToolTipFixture, ATouchScreenPressShowsNothingAndHidesAShownBubble)
{
    popUps->assignToolTip("hint", target.get());
    auto bubble = popUps->getToolTip(target.get());
    // A press with no hover before it is what a finger produces.
    tp().down(1, 120, 120);
    tp().up(1, 120, 120);
    EXPECT_EQ(bubble->parent(), nullptr);

    tp().hover(0, 120, 120);
    ASSERT_EQ(bubble->parent(), topLayer());
    // Here the same pointer hovered first, so the press has a visible bubble to hide; it leaves
    // its parent only after the fade.
    tp().down(0, 120, 120);
    j.advanceTime(ToolTip::TOOLTIP_FADE_TIME);
    EXPECT_EQ(bubble->parent(), nullptr);
}

TEST_F(ToolTipFixture, RegisteringAgainKeepsTheBubbleAndClearingForgetsIt)
{
    popUps->assignToolTip("first", target.get(), std::nullopt, std::nullopt, 0, {}, 10);
    auto bubble = popUps->getToolTip(target.get());
    popUps->assignToolTip("second, longer", target.get(), std::nullopt, std::nullopt, 0, {}, 10);
    EXPECT_EQ(popUps->getToolTip(target.get()), bubble);
    auto tip = std::dynamic_pointer_cast<ToolTip>(bubble);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->txtTip->text(), "second, longer");

    auto stranger = std::make_shared<platform::Quad>(10, 10);
    popUps->clearToolTip(stranger.get()); // never registered: nothing changes
    EXPECT_EQ(popUps->getToolTip(target.get()), bubble);

    popUps->clearToolTip(target.get());
    EXPECT_EQ(popUps->getToolTip(target.get()), nullptr);
    // Clearing disposes the bubble although this test still holds a reference to it.
    EXPECT_TRUE(bubble->isDisposed());
    tp().hover(0, 120, 120);
    EXPECT_EQ(topLayer()->numChildren(), 0);
}

TEST_F(ToolTipFixture, ATargetLeavingTheStageTakesItsBubbleAlongButStaysRegistered)
{
    popUps->assignToolTip("hint", target.get());
    auto bubble = popUps->getToolTip(target.get());
    tp().hover(0, 120, 120);
    ASSERT_EQ(bubble->parent(), topLayer());
    // Taking the target off the stage hides the bubble with no pointer event at all.
    target->removeFromParent();
    j.advanceTime(ToolTip::TOOLTIP_FADE_TIME);
    EXPECT_EQ(bubble->parent(), nullptr);
    layers->addChild(target, LayersManager::SCREENS_LAYER);
    // No second assignToolTip() is needed, as the registration outlived the removal.
    tp().hover(0, 121, 121);
    EXPECT_EQ(bubble->parent(), topLayer());
}
