/*
 * Checks the application stage without a visible window: how SDL events turn into lifecycle
 * events, what a stopped stage still does, and when a headless frame is really drawn. Between
 * these, texture tests write small PNG files with SDL and read them back from disk or from memory.
 * The stage tests share one set of headless options and drive frames by hand with runFrame, or let
 * a script drive them through run.
 */
#include "platform/app/NativeStage.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/Quad.h"
#include "platform/display/TextureAtlas.h"
#include "support/TestDir.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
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
    // The listener copies the pointer, because the loop variable is gone by the time an event
    // arrives; the log is shared by reference.
    for (auto* type : {&NativeStage::ACTIVATE, &NativeStage::DEACTIVATE, &NativeStage::EXITING, &NativeStage::RESIZE})
        native.addEventListener(*type, [&log, type](Event&) { log.push_back(*type); });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    native.handleEvent(e);
    // The same event is used again, with just the window event's kind changed.
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    native.handleEvent(e);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change SDL carries the new width in data1 and the height in data2.
    e.window.data1 = 900;
    e.window.data2 = 600;
    native.handleEvent(e);
    // The short side becomes 768: 768 / 600 = 1.28, and 900 * 1.28 = 1152.
    EXPECT_EQ(native.stage().stageWidth(), 1152);
    EXPECT_EQ(native.stage().stageHeight(), 768);
    // SDL_Event is a union, so it is cleared before it takes on another type.
    e = {};
    e.type = SDL_QUIT;
    native.handleEvent(e);
    EXPECT_TRUE(native.quitRequested());
    // With the quit already requested, run has to return instead of looping. The log then shows a
    // single exiting event for both calls.
    EXPECT_EQ(native.run(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"deactivate", "activate", "resize", "exiting"}));
}

TEST(NativeStage, StoppedKeepsTimeButSkipsFramesAndDrawing)
{
    NativeStage native(headless());
    int enterFrames = 0, calls = 0;
    native.stage().addEventListener(DisplayEvents::ENTER_FRAME, [&](Event&) { ++enterFrames; });
    // The counter's address doubles as the owner of the delayed call.
    native.juggler().delayCall(&calls, 0.05, [&] { ++calls; });
    native.stop();
    native.runFrame(0.1);
    EXPECT_EQ(enterFrames, 0);
    EXPECT_EQ(calls, 1); // timers still run in the background
    native.start();
    native.runFrame(0.1);
    EXPECT_EQ(enterFrames, 1);
    // Both frames of 100 ms count, the stopped one too.
    EXPECT_NEAR(native.timeMs(), 200, 1e-6);
}

TEST(TextureFiles, PictureAndAtlasFromDisk)
{
    const testsupport::TestDir files;
    const std::string dir = files.path().string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699);
    ASSERT_EQ(IMG_SavePNG(s, (dir + "/atlas_test.png").c_str()), 0);
    SDL_FreeSurface(s);
    {
        // The block closes the stream, so the text is fully on disk before the atlas is loaded.
        std::ofstream xml(dir + "/atlas_test.xml");
        // The image is named without its directory, while the atlas is loaded by a path that
        // includes one.
        xml << R"(<TextureAtlas imagePath="atlas_test.png"><SubTexture name="a" x="0" y="0" width="4" height="4"/></TextureAtlas>)";
    }
    auto tex = Texture::fromFile(dir + "/atlas_test.png");
    EXPECT_EQ(tex->width(), 8);
    // 8 * 4 pixels, one 32-bit value each. The assertion ends the test here if the size is wrong,
    // before the first pixel is read.
    ASSERT_EQ(tex->native()->pixels().size(), 32u);
    EXPECT_EQ(tex->native()->pixels()[0], 0xFF336699u);
    auto atlas = TextureAtlas::fromFile(dir + "/atlas_test.xml");
    EXPECT_EQ(atlas->getTexture("a")->height(), 4);
    // A missing file throws, unlike bytes that do not decode, for which fromEncoded returns null.
    EXPECT_THROW(Texture::fromFile(dir + "/no_such.png"), std::runtime_error);
    EXPECT_THROW(TextureAtlas::fromFile(dir + "/no_such.xml"), std::runtime_error);
}

TEST(TextureFiles, DownloadedBytesDecodeWithinTheSideCap)
{
    const testsupport::TestDir dir;
    const std::string path = dir.file("download_test.png");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, 0xFF336699);
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration; the empty braces
    // make the end-of-stream iterator.
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(png.size(), 16u);
    struct Case {
        const char* what;
        std::string bytes;
        int maxSide;
        bool decodes;
    };
    // The cap is inclusive: a side of 8 passes at 8 and is refused at 7, not scaled down. The cut
    // picture keeps its valid beginning, so checking the header alone would not be enough.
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
        // The row's expectation is tested too, so a texture that should not exist fails once above
        // and not again on its contents.
        if (tex && c.decodes) {
            EXPECT_EQ(tex->width(), 8) << c.what;
            ASSERT_EQ(tex->native()->pixels().size(), 32u) << c.what;
            EXPECT_EQ(tex->native()->pixels()[0], 0xFF336699u) << c.what;
        }
    }
}

namespace {
// A quad that counts how often it is drawn.
struct CountedQuad : Quad {
    using Quad::Quad;
    int draws = 0;
    void render(Painter& painter) override
    {
        ++draws;
        Quad::render(painter);
    }
};
} // namespace

// Offscreen nobody sees a frame but in a picture of it, so only such frames are drawn; a
// picture always shows the last frame, as if every frame had been drawn.
TEST(NativeStage, HeadlessDrawsOnlyTheFramesWhosePictureIsTaken)
{
    NativeStage native(headless());
    // Makes one stage unit one pixel of the 60 x 40 picture, so the positions below can be used as
    // pixel indexes.
    native.stage().setStageSize(60, 40);
    auto quad = std::make_shared<CountedQuad>(10, 10, 0xFF0000);
    native.stage().addChild(quad);
    // Takes a plain pointer; the test's own shared pointer keeps the quad alive through all the
    // frames.
    native.juggler().delayCall(quad.get(), 0.2, [q = quad.get()] { q->setX(50); });
    // Ten frames make about 0.33 s, which is past the move at 0.2 s.
    for (int i = 0; i < 10; ++i)
        native.runFrame(1.0 / 30);
    EXPECT_EQ(quad->draws, 0);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(native.readPicture(w, h, px));
    // Taking the picture draws the one frame that is still owed.
    EXPECT_EQ(quad->draws, 1);
    ASSERT_EQ(w, 60);
    ASSERT_EQ(h, 40);
    // The quad where the last frame left it, not where it started.
    EXPECT_EQ(px[5 * 60 + 55] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(px[5 * 60 + 5] & 0xFFFFFF, 0u);
    ASSERT_TRUE(native.readPicture(w, h, px));
    EXPECT_EQ(quad->draws, 1) << "the same frame is not drawn twice";

    // A script's screenshot draws the frame it is taken in, and that one alone.
    const testsupport::TestDir dir;
    // The waits on both sides produce frames that must stay undrawn. The temporary stream closes
    // at the end of the statement, before the script is read.
    std::ofstream(dir / "shot.txt") << "wait 200\nscreenshot " << dir.file("shot.png") << "\nwait 200\nquit\n";
    LaunchOptions o = headless();
    o.scriptPath = dir.file("shot.txt");
    NativeStage scripted(o);
    auto counted = std::make_shared<CountedQuad>(10, 10);
    scripted.stage().addChild(counted);
    EXPECT_EQ(scripted.run(), 0);
    EXPECT_EQ(counted->draws, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
}
