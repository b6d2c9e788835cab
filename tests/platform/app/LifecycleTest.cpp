#include "platform/app/NativeStage.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/TextureAtlas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace platform;

namespace {
LaunchOptions headless()
{
    LaunchOptions o;
    o.headless = true;
    o.windowWidth = 60;
    o.windowHeight = 40;
    return o;
}
} // namespace

TEST(NativeStage, WindowEventsBecomeLifecycleEvents)
{
    NativeStage native(headless());
    std::vector<std::string> log;
    for (auto* type : {&NativeStage::ACTIVATE, &NativeStage::DEACTIVATE, &NativeStage::EXITING, &NativeStage::RESIZE})
        native.addEventListener(*type, [&log, type](Event&) { log.push_back(*type); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    native.handleEvent(e);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    native.handleEvent(e);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 900;
    e.window.data2 = 600;
    native.handleEvent(e);
    EXPECT_EQ(native.stage().stageWidth(), 1152);
    EXPECT_EQ(native.stage().stageHeight(), 768);
    e = {};
    e.type = SDL_QUIT;
    native.handleEvent(e);
    EXPECT_TRUE(native.quitRequested());
    EXPECT_EQ(native.run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "resize", "exiting"}));
}

TEST(NativeStage, StoppedKeepsTimeButSkipsFramesAndDrawing)
{
    NativeStage native(headless());
    int enterFrames = 0, calls = 0;
    native.stage().addEventListener(DisplayEvents::ENTER_FRAME, [&](Event&) { ++enterFrames; });
    native.juggler().delayCall(&calls, 0.05, [&] { ++calls; });
    native.stop();
    native.runFrame(0.1);
    EXPECT_EQ(enterFrames, 0);
    EXPECT_EQ(calls, 1); // timers still run in the background
    native.start();
    native.runFrame(0.1);
    EXPECT_EQ(enterFrames, 1);
    EXPECT_NEAR(native.timeMs(), 200, 1e-6);
}

TEST(TextureFiles, PictureAndAtlasFromDisk)
{
    const std::string dir = WORDGAME_BINARY_DIR;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699);
    ASSERT_EQ(IMG_SavePNG(s, (dir + "/atlas_test.png").c_str()), 0);
    SDL_FreeSurface(s);
    {
        std::ofstream xml(dir + "/atlas_test.xml");
        xml << R"(<TextureAtlas imagePath="atlas_test.png"><SubTexture name="a" x="0" y="0" width="4" height="4"/></TextureAtlas>)";
    }
    auto tex = Texture::fromFile(dir + "/atlas_test.png");
    EXPECT_EQ(tex->width(), 8);
    ASSERT_EQ(tex->native()->pixels().size(), 32u);
    EXPECT_EQ(tex->native()->pixels()[0], 0xFF336699u);
    auto atlas = TextureAtlas::fromFile(dir + "/atlas_test.xml");
    EXPECT_EQ(atlas->getTexture("a")->height(), 4);
    EXPECT_THROW(Texture::fromFile(dir + "/no_such.png"), std::runtime_error);
    EXPECT_THROW(TextureAtlas::fromFile(dir + "/no_such.xml"), std::runtime_error);
}

TEST(TextureFiles, DownloadedBytesDecodeWithinTheSideCap)
{
    const std::string path = std::string(WORDGAME_BINARY_DIR) + "/download_test.png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(png.size(), 16u);
    struct Case {
        const char* what;
        std::string bytes;
        int maxSide;
        bool decodes;
    };
    const Case cases[] = {
        {"a picture within the cap", png, 8, true},
        {"a side past the cap", png, 7, false},
        {"no picture", "this is not a picture", 4096, false},
        {"cut short", png.substr(0, png.size() / 2), 4096, false},
        {"nothing", "", 4096, false},
    };
    for (const Case& c : cases) {
        auto tex = Texture::fromEncoded(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.maxSide);
        EXPECT_EQ(tex != nullptr, c.decodes) << c.what;
        if (tex && c.decodes) {
            EXPECT_EQ(tex->width(), 8) << c.what;
            ASSERT_EQ(tex->native()->pixels().size(), 32u) << c.what;
            EXPECT_EQ(tex->native()->pixels()[0], 0xFF336699u) << c.what;
        }
    }
}
