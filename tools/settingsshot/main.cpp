// Draws the settings panel or the language panel over a plain backdrop and saves a picture:
//   settingsshot --headless --size 1024x768 view=settings screen=mapScreen shot=/tmp/settings.png
//   settingsshot --headless --size 1024x768 view=locales locale=de shot=/tmp/locales.png
#include "game/model/GameSettings.h"
#include "core/ui/LayoutSettings.h"
#include "core/ui/UiSettings.h"
#include "common/HeadlessGame.h"
#include "core/managers/LangManager.h"
#include "core/managers/LayersManager.h"
#include "core/managers/LayoutManager.h"
#include "core/managers/PopUpManager.h"
#include "core/utils/AlignUtil.h"
#include "game/model/UserModel.h"
#include "game/view/bars/SettingsBar.h"
#include "game/view/panels/LocalesPanel.h"
#include "game/view/panels/SettingsPanel.h"
#include "game/view/panels/SettingsServices.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"
#include "platform/event/EventDispatcher.h"
#include "platform/value/Json.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Builds by hand the parts of the game that one panel needs: a stage, layers, a pop-up manager and
// a services object made of local objects and fixed answers. The settings panel is reached by a
// simulated tap on the bar's button, while the language panel is requested straight from the
// pop-up manager. A short run of frames then moves the opening tweens along before the stage is
// saved. Layout, language data and services are in place before the bar is built, and the panels
// are closed while those objects still exist.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that did not open inserts nothing here, so the caller gets an empty string and no
    // exception.
    s << in.rdbuf();
    return s.str();
}

} // namespace

int main(int argc, char** argv)
{
    try {
        auto opts = platform::LaunchOptions::parse(argc, argv);
        platform::NativeStage native(opts);
        auto& stage = native.stage();
        core::LayoutSettings::Installed layout(core::LayoutSettings::designedFor(1024, 768).on(stage));
        // Used just for the closing message. A square stage counts as landscape: 1024x768 and
        // 800x800 give landscape, 768x1024 gives portrait.
        const bool landscape = core::AlignUtil::STAGE_WIDTH() >= core::AlignUtil::STAGE_HEIGHT();
        // The panels open with tweens: on the frame juggler the native stage steps.
        core::UiSettings::Installed ui{core::UiSettings{.juggler = &native.juggler()}};

        // Fonts and the atlas come from the build tree, the JSON data from the source tree, so the
        // assets must be built before this runs.
        const std::string bin = WORDGAME_BINARY_DIR, src = WORDGAME_SOURCE_DIR;
        tools::registerGameFonts(bin + "/assets");
        layout.value().layoutData = platform::parseJson(readFile(src + "/data/gamedata/LAYOUT.json"));
        auto atlas = std::make_shared<platform::TextureAtlas>(
            platform::Texture::fromFile(bin + "/assets/graphics/mobile/common.png"),
            readFile(bin + "/assets/graphics/mobile/common.xml"));

        std::string locale = opts.parameter("locale", "en");
        core::LangManager lang{locale};
        lang.loadLangObjects(platform::parseJson(readFile(src + "/data/gamedata/LOCALES.json")));
        platform::EventDispatcher dispatcher;
        game::UserModel user;

        auto root = std::make_shared<platform::Sprite>();
        stage.addChild(root);
        core::LayersManager layers(root.get());
        core::PopUpManager popUps(&layers);
        auto backdrop = std::make_shared<platform::Quad>(static_cast<float>(core::AlignUtil::STAGE_WIDTH()),
                                                         static_cast<float>(core::AlignUtil::STAGE_HEIGHT()), 0xFF5FA8D3);
        layers.getLayer(core::LayersManager::SCREENS_LAYER)->addChild(backdrop);

        std::string screen = opts.parameter("screen", "mapScreen");
        game::ViewServices views;
        views.settingsViews = std::make_shared<game::SettingsServices>();
        // A reference into the object that views shares, so what is filled in below is what the
        // bar and the panels receive through views.
        auto& s = *views.settingsViews;
        // These are plain pointers to locals of this block, which must outlive every use of the
        // services.
        s.dispatcher = &dispatcher;
        s.popUpManager = &popUps;
        s.root = root.get();
        s.langManager = &lang;
        s.userModel = &user;
        // The lambda holds its own share of the atlas, so textures can be looked up for as long as
        // the services keep this function.
        s.getTexture = [atlas](const std::string& name) { return atlas->getTexture(name); };
        s.currentScreenName = [screen] { return std::optional<std::string>(screen); };
        s.isFBConnected = [] { return false; };
        s.soundsActive = [] { return true; };
        s.musicActive = [] { return false; };
        game::GameSettings::Installed settings;
        settings.value().settingsHelp = true;
        settings.value().settingsLocales = true;
        settings.value().supportedLocales = game::LocalesPanel::defaultLocales();

        auto bar = std::make_shared<game::SettingsBar>(views);
        layers.getLayer(core::LayersManager::SCREENS_LAYER)->addChild(bar);
        // Any value other than "settings" opens the language panel, not just "locales".
        if (opts.parameter("view", "settings") == "settings") {
            // Bounds are taken in stage coordinates because the touches are given in them. A
            // button at x 10 with width 60 is tapped at x 40.
            auto b = bar->settingsButton()->getBounds(&stage);
            stage.touchProcessor().down(1, b.x + b.width / 2, b.y + b.height / 2);
            // The same touch id as the press, so that the two make one tap.
            stage.touchProcessor().up(1, b.x + b.width / 2, b.y + b.height / 2);
        } else {
            popUps.createPanel([&views] { return platform::spDisplayObject(std::make_shared<game::LocalesPanel>(views)); },
                               core::PopUpManager::PANEL_SLIDE_BOTTOM);
        }
        // Each pass advances the juggler by one frame length. At 60 frames a second, 15 passes
        // would cover a quarter of a second, so a longer tween would be caught midway.
        for (int i = 0; i < 15; ++i)
            native.runFrame(1.0 / platform::NativeStage::FRAME_RATE);
        std::string shot = opts.parameter("shot", "/tmp/settings.png");
        bool ok = native.saveScreenshot(shot);
        std::printf("%s %s (%s)\n", ok ? "wrote" : "cannot write", shot.c_str(), landscape ? "landscape" : "portrait");
        s.clearPanel();
        popUps.closeAllPanels();
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "settingsshot: %s\n", e.what());
        return 1;
    }
}
