// The alert's base step on the null backend, and one picture of a finished alert drawn by SDL's
// software renderer from the game's own art, texts and layout. Set WORDGAME_UPDATE_GOLDEN=1 to
// write the picture anew (then look at it before committing).
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/LayoutManager.h"
#include "core/ui/LayoutSettings.h"
#include "core/managers/PopUpManager.h"
#include "core/ui/Alert.h"
#include "core/ui/UiSettings.h"
#include "core/utils/AlignUtil.h"
#include "platform/anim/Juggler.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"
#include "platform/display/TiledImage.h"
#include "platform/value/Json.h"

#include <SDL.h>
#include <SDL_image.h>
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

using core::Alert;
using core::AlignUtil;
using core::Button;
using core::LayoutManager;
using platform::Point;
using platform::Rectangle;

namespace {

// All bits set gives opaque white in any channel order. The cast comes before the multiplication
// so that the product is not computed in int.
platform::spTexture blank(int w, int h)
{
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, ~0u));
}

// Sets what a test gives it, then runs the base step.
class SimpleAlert : public Alert {
public:
    // Runs inside createChildren, which init reaches, so it has to be assigned before init is
    // called.
    std::function<void(SimpleAlert&)> setUp;
    using Alert::buttons;
    using Alert::buttonsContainer;
    using Alert::buttonsGap;
    using Alert::buttonsLayout;
    using Alert::buttonsOffset;
    using Alert::closeButton;
    using Alert::closeButtonOffset;
    using Alert::contentRect;
    using Alert::icon;
    using Alert::iconImage;
    using Alert::iconPosition;
    using Alert::message;
    using Alert::messageStyle;
    using Alert::support;
    using Alert::supportTexture;
    using Alert::title;
    using Alert::titleStyle;
    using Alert::txtBody;
    using Alert::txtTitle;

protected:
    void createChildren() override
    {
        // The hook comes before the base step because that step builds its parts from the fields
        // the hook fills in.
        if (setUp)
            setUp(*this);
        Alert::createChildren();
    }
};

// Returns a finished alert: the hook is stored first and init then builds the children, so a test
// can check positions at once.
std::shared_ptr<SimpleAlert> build(std::function<void(SimpleAlert&)> setUp)
{
    auto a = std::make_shared<SimpleAlert>();
    a->setUp = std::move(setUp);
    a->init();
    return a;
}

// Only the box is set; the other style fields keep their defaults.
core::TextStyle boxStyle(int x, int y, int w, int h)
{
    core::TextStyle s;
    s.x = x, s.y = y, s.width = w, s.height = h;
    return s;
}

} // namespace

// The hook sets some parts and leaves others out, then the test reads what the base step made of
// them. A title without a style gives no field, and no buttons means no container.
TEST(Alert, BaseStepBuildsWhatIsSetAndSkipsTheRest)
{
    auto a = build([](SimpleAlert& a) {
        a.supportTexture = blank(400, 300);
        a.title = "Title";         // no style: no title field
        a.message = "Body";
        a.messageStyle = boxStyle(20, 60, 360, 100);
        a.icon = blank(40, 40);
        a.closeButton = Button::createButton(blank(50, 50));
        a.closeButtonOffset = Point{10, -10};
    });
    EXPECT_TRUE(a->ready);
    ASSERT_NE(a->support, nullptr);
    EXPECT_FLOAT_EQ(a->support->width(), 400);
    EXPECT_EQ(a->txtTitle, nullptr);
    ASSERT_NE(a->txtBody, nullptr);
    EXPECT_EQ(a->txtBody->text(), "Body");
    EXPECT_FLOAT_EQ(a->txtBody->x(), 20);
    EXPECT_FLOAT_EQ(a->txtBody->width(), 360);
    ASSERT_NE(a->iconImage, nullptr);
    EXPECT_FLOAT_EQ(a->iconImage->x(), 0); // the support's top-left corner
    EXPECT_FLOAT_EQ(a->iconImage->y(), 0);
    // The button's right edge meets the support's right edge, 400 - 50 = 350, and the offset then
    // moves it 10 further out.
    EXPECT_FLOAT_EQ(a->closeButton->x(), 400 - 50 + 10);
    EXPECT_FLOAT_EQ(a->closeButton->y(), -10);
    EXPECT_EQ(a->buttonsContainer, nullptr);
    // The rectangle encloses support and close button together: the top is the button's -10, and
    // the width runs to the button's right edge, 360 + 50 = 410.
    const Rectangle content = a->contentRect();
    EXPECT_FLOAT_EQ(content.x, 0);
    EXPECT_FLOAT_EQ(content.y, -10);
    EXPECT_FLOAT_EQ(content.width, 410);
}

TEST(Alert, ButtonRowSitsOnTheSupportsBottomEdgeCentred)
{
    auto a = build([](SimpleAlert& a) {
        // The hook makes and adds the support itself, so the base step lays the row out against
        // this 500 by 300 quad.
        a.support = std::make_shared<platform::Quad>(500, 300);
        a.addChild(a.support);
        a.buttons = {Button::createButton(blank(120, 40)), Button::createButton(blank(120, 40))};
        a.buttonsGap = 20;
    });
    ASSERT_NE(a->buttonsContainer, nullptr);
    // Bounds are taken in the alert's coordinates, so they compare directly with the support's
    // size. Two buttons of 120 and a gap of 20 make 260, which leaves 120 on each side.
    const Rectangle row = a->buttonsContainer->getBounds(a.get());
    EXPECT_FLOAT_EQ(row.width, 260);
    EXPECT_FLOAT_EQ(row.x, (500 - 260) / 2.0f);
    EXPECT_FLOAT_EQ(row.y + row.height, 300);
    // Measured inside the container: the first button's 120 plus the gap of 20.
    EXPECT_FLOAT_EQ(a->buttons[1]->x(), 140);

    auto shifted = build([](SimpleAlert& a) {
        a.support = std::make_shared<platform::Quad>(500, 300);
        a.addChild(a.support);
        a.buttons = {Button::createButton(blank(120, 40))};
        a.buttonsOffset = Point{0, -30};
        a.buttonsLayout = core::Group::VERTICAL_LAYOUT;
    });
    const Rectangle one = shifted->buttonsContainer->getBounds(shifted.get());
    // The offset is added after the row is placed on the bottom edge: 300 - 30 = 270.
    EXPECT_FLOAT_EQ(one.y + one.height, 270);
    EXPECT_EQ(shifted->buttonsContainer->layout(), core::Group::VERTICAL_LAYOUT);
}

// An icon image already set wins over the icon texture, so the 40 by 40 texture is not used. The
// base step does not add the given image to the alert either, which is why the support is the only
// child.
TEST(Alert, PartsTheSubclassMadeAreKept)
{
    auto own = std::make_shared<platform::Image>(blank(10, 10));
    auto a = build([own](SimpleAlert& a) {
        a.supportTexture = blank(100, 100);
        a.iconImage = own;
        a.icon = blank(40, 40);
        a.iconPosition = Point{30, 30};
    });
    EXPECT_EQ(a->iconImage, own);
    EXPECT_EQ(a->numChildren(), 1); // the support only: no second icon
    // Disposing clears the alert's own pointers; the test still holds the image through its local
    // variable.
    a->dispose();
    EXPECT_EQ(a->iconImage, nullptr);
    EXPECT_EQ(a->support, nullptr);
}

namespace {

// Both paths are fixed at build time: layout, texts and the golden picture are read from the
// source tree, fonts and graphics from the build folder.
const std::string sourceDir = WORDGAME_SOURCE_DIR;
const std::string assetsDir = std::string(WORDGAME_BINARY_DIR) + "/assets/";

// A file that cannot be opened is not reported here; the parser simply receives an empty string.
platform::Value readJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return platform::parseJson(s.str());
}

// The leave-level question as the game asks it: the game's alert back, its texts and layout.
class LeaveLevelAlert : public Alert {
public:
    // Atlas and language manager must both be set before init, since createChildren uses them
    // without a null check. The language manager is not owned and has to outlive that call.
    platform::spTextureAtlas atlas;
    const core::LangManager* lang = nullptr;

protected:
    void createChildren() override
    {
        support = std::make_shared<platform::Image>(atlas->getTexture("panels/alertBack"));
        addChild(support);
        title = lang->getLang("alert_exit_title");
        titleStyle = LayoutManager::askStyle("ExitGameAlert.titleStyle");
        message = lang->getLang("alert_exit_body");
        messageStyle = LayoutManager::askStyle("ExitGameAlert.messageStyle");
        // A narrower box breaks this one sentence evenly.
        messageStyle->x = 100;
        // The text now spans x from 100 to 480 in place of the box from the layout data.
        messageStyle->width = 380;
        closeButton = Button::createButton(atlas->getTexture("panels/closeButton"), [this](auto&) { close(); });
        closeButtonOffset = Point{16, -16};
        const core::TextStyle label = LayoutManager::askStyle("ExitGameAlert.resumeButton.label");
        // The empty handlers leave both buttons without an action; they are here to be drawn.
        buttons = {
            Button::createButton(atlas->getTexture("panels/endGameButton"), {}, lang->getLang("button_exit"), label),
            Button::createButton(atlas->getTexture("panels/okButton"), {}, lang->getLang("button_resume"), label),
        };
        buttonsGap = 24;
        // Lifts the row 34 above the support's bottom edge, so the buttons sit inside the panel
        // art.
        buttonsOffset = Point{0, -34};
        // Must stay last: the base step reads the fields set above, and anything assigned after it
        // would not be built.
        Alert::createChildren();
    }
};

} // namespace

// Builds a headless stage with fonts, layout, texts and atlas, opens the alert through the popup
// manager over a tiled background, lets the opening finish, and compares the rendered frame with
// the stored picture.
TEST(AlertPicture, LeaveLevelAlertWithTwoButtons)
{
    const int W = 640, H = 720;
    platform::LaunchOptions opts;
    opts.headless = true;
    opts.windowWidth = W;
    opts.windowHeight = H;
    platform::NativeStage native(opts);
    // Stage and window share one size, so the layout is drawn without scaling.
    native.stage().setStageSize(W, H);
    native.stage().setColor(0x2A4F7A);
    // Fonts have to be registered before the alert creates its text fields.
    platform::FontRegistry::registerTtf("Merge Pro", assetsDir + "fonts/MergePro.ttf");
    platform::FontRegistry::registerTtf("Merge Pro Bold", assetsDir + "fonts/MergePro-Bold.ttf");
    // askStyle is static and takes no layout argument, so the data and stage must be in place here
    // before the panel is created.
    core::LayoutSettings::Installed layout;
    layout.value().layoutData = readJson(sourceDir + "/data/gamedata/LAYOUT.json");
    layout.value().stage = &native.stage();
    core::LangManager lang("en");
    lang.loadLangObjects(readJson(sourceDir + "/data/gamedata/LOCALES.json"));
    auto atlas = platform::TextureAtlas::fromFile(assetsDir + "graphics/mobile/common.xml");

    auto root = std::make_shared<platform::Sprite>();
    native.stage().addChild(root);
    core::LayersManager layers(root.get());
    // A screen behind the dimming, so the picture shows the alert as it sits in the game.
    auto ground = std::make_shared<platform::TiledImage>(
        platform::Texture::fromFile(assetsDir + "graphics/mobile/bgPattern.png"), static_cast<float>(W),
        static_cast<float>(H));
    layers.addChild(ground, core::LayersManager::SCREENS_LAYER);
    // The juggler given here is the one runFrame advances, so the opening slide moves with the
    // frames below.
    core::UiSettings::Installed dimmed(core::UiSettings{.juggler = &native.juggler(), .panelDimAlpha = 0.55f});
    core::PopUpManager popUps(&layers);
    // The cast is unchecked and holds only because the factory makes a LeaveLevelAlert. A null
    // result stays null and is caught by the assertion.
    auto alert = std::static_pointer_cast<LeaveLevelAlert>(popUps.createPanel(
        [&] {
            auto a = std::make_shared<LeaveLevelAlert>();
            a->atlas = atlas;
            a->lang = &lang;
            return platform::spDisplayObject(a);
        },
        core::PopUpManager::PANEL_SLIDE_BOTTOM));
    ASSERT_NE(alert, nullptr);
    // Twelve frames of 1/30 second make 0.4 seconds. The alpha check afterwards confirms that the
    // alert is fully opaque before the picture is taken.
    for (int i = 0; i < 12; ++i) // past the opening slide
        native.runFrame(1.0 / 30);
    EXPECT_FLOAT_EQ(alert->alpha(), 1);

    testsupport::expectMatchesGolden(native, sourceDir + "/tests/core/golden/alert_two_buttons.png");

    // Panels are closed while layers, texts and stage still exist. The purge then drops whatever
    // is left on the juggler, so nothing scheduled outlasts the objects it works on.
    popUps.closeAllPanels();
    native.juggler().purge();
    // The registry is shared by the whole process, so the fonts are taken out again to keep later
    // tests independent of this one.
    platform::FontRegistry::unregister("Merge Pro");
    platform::FontRegistry::unregister("Merge Pro Bold");
}
