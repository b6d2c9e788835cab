// A small scene on the display layer: a 9x9 board of lettered tiles, a scale-9 panel with text,
// a turned nested sprite and a clipped container. Run headless with shot=out.png to get a picture:
//   displaydemo --headless shot=/tmp/demo.png
#include "common/SaveFrame.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Quad.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/ThreeSliceImage.h"
#include "platform/display/TiledImage.h"
#include "platform/display/TouchEvent.h"

#include <cmath>
#include <cstdio>
#include <string>

using namespace platform;

namespace {

// A rounded box: fill, a darker rim and a light top edge, as tile and panel art would have.
spTexture roundedBox(int w, int h, int radius, uint32_t fill, uint32_t rim)
{
    // The buffer starts fully transparent, and pixels outside the rounded shape are simply left
    // that way.
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // This is the point nearest to the pixel's centre in the box shrunk by the radius, and
            // its distance decides the shape. For a 64x64 box with radius 12, pixel (0,0) is about
            // 16.3 away and stays empty, while (3,3) is about 12.02 away and gets cover 0.48, a
            // smoothed corner. Both sides must be at least twice the radius, because clamp needs
            // its lower limit not to exceed the upper.
            float cx = std::clamp<float>(x + 0.5f, radius, w - radius), cy = std::clamp<float>(y + 0.5f, radius, h - radius);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            if (cover <= 0)
                continue;
            // The rim is three pixels wide. With radius 12, x = 2 halfway down the side gives
            // distance 9.5 and is rim, while x = 3 gives 8.5 and is fill.
            bool edge = d > radius - 3 || x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
            uint32_t c = edge ? rim : fill;
            // The top third is lightened by 25 per channel. Capping at 255 keeps a channel from
            // spilling into its neighbour: 0xF4E3C1 becomes 0xFFFCDA.
            if (!edge && y < h / 3)
                c = ((std::min(255u, ((c >> 16) & 255) + 25)) << 16) | ((std::min(255u, ((c >> 8) & 255) + 25)) << 8) |
                    std::min(255u, (c & 255) + 25);
            // Cover becomes the alpha in the top byte; the colour below it is not multiplied by
            // it.
            px[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(cover * 255) << 24) | (c & 0xFFFFFF);
        }
    return Texture::fromPixels(w, h, std::move(px));
}

// Fills the stage with fixed shapes, placed partly from the stage's width and partly at fixed
// positions. Children are drawn in the order they are added, so the background has to come first.
void buildScene(Stage& stage)
{
    float W = static_cast<float>(stage.stageWidth()), H = static_cast<float>(stage.stageHeight());
    auto bg = std::make_shared<Quad>(W, H);
    // Each colour is given to a pair of corners, so the background blends from one pair to the
    // other.
    bg->setVertexColor(0, 0x2B5876);
    bg->setVertexColor(1, 0x2B5876);
    bg->setVertexColor(2, 0x4E4376);
    bg->setVertexColor(3, 0x4E4376);
    stage.addChild(bg);

    // The board, the mirrored sprite and the clipped container all share this one texture; tinting
    // is done per image.
    auto tileTex = roundedBox(64, 64, 12, 0xF4E3C1, 0xB08850);
    const char* letters = "WORDSPLAYGAMEBOARDTILESLETTERQUIZJACKFOXVEXHYMNSKYBLUEGREENSEATREECOMPUTERPUZZLEXYZ";
    auto board = std::make_shared<Sprite>();
    board->setName("board");
    // Tiles are 70 wide at a step of 74, which leaves a gap of 4 between them.
    const float cell = 74;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            auto tile = std::make_shared<Sprite>();
            auto img = std::make_shared<Image>(tileTex);
            img->setWidth(70);
            img->setHeight(70);
            tile->addChild(img);
            // The index runs from 0 to 80, so the string must hold at least 81 letters. Row 1,
            // column 0 takes index 9, a "G".
            std::string ch(1, letters[(r * 9 + c) % 81]);
            auto letter = std::make_shared<TextField>(70, 60, ch, "sans-bold", 40, 0x4A2C0A);
            tile->addChild(letter);
            // The number stays between 1 and 9: row 8, column 8 gives 16 % 9 + 1 = 8.
            auto pts = std::make_shared<TextField>(24, 18, std::to_string((r + c) % 9 + 1), "sans", 14, 0x7A5A30);
            pts->setPosition(44, 50);
            tile->addChild(pts);
            tile->setPosition(c * cell, r * cell);
            tile->setUseHandCursor(true);
            // The centre tile and its right neighbour each set a different component of the colour
            // effect, so the two show side by side among plain tiles.
            if (r == 4 && c == 4)
                tile->setColorEffect({0.35f, 0});
            if (r == 4 && c == 5)
                tile->setColorEffect({0, -1});
            board->addChild(tile);
        }
    // Nine steps make 666, so a stage 768 wide puts the board at x = 51.
    board->setPosition((W - 9 * cell) / 2, 300);
    stage.addChild(board);

    auto panelTex = roundedBox(48, 48, 16, 0x3D7EAA, 0x1E3F55);
    auto panel = std::make_shared<Sprite>();
    // The 48-pixel texture is cut into thirds of 16, equal to its corner radius. The round corners
    // therefore keep their shape when the panel is stretched to 560 by 180.
    auto skin = std::make_shared<Scale9Image>(panelTex, Rectangle(16, 16, 16, 16));
    skin->setWidth(560);
    skin->setHeight(180);
    panel->addChild(skin);
    auto title = std::make_shared<TextField>(540, 70, "Level 12", "sans-bold", 44, 0xFFFFFF);
    title->setPosition(10, 10);
    title->setFilters({TextFilter::dropShadow(3, 45, 0x000000, 0.6f, 4, 1), TextFilter::glow(0xFFD000, 0.8f, 6, 2)});
    panel->addChild(title);
    auto body = std::make_shared<TextField>(520, 80, "Trace chains of neighbouring letters to spell words. Long words score more!",
                                            "sans", 22, 0xE8F0FF);
    body->setPosition(20, 85);
    body->setHAlign("left");
    panel->addChild(body);
    panel->setPosition((W - 560) / 2, 60);
    stage.addChild(panel);

    // Bars: three-slice over a tiled strip.
    auto barTex = roundedBox(60, 24, 11, 0x8BC34A, 0x33691E);
    // The cuts at 14 and 46 leave 14 pixels at each end of the 60-pixel texture, enough to hold
    // the corners of radius 11 outside the stretched middle.
    auto bar = std::make_shared<ThreeSliceImage>(barTex, 14, 46);
    bar->setWidth(420);
    bar->setPosition(40, 1000);
    stage.addChild(bar);
    // The 20-pixel texture repeats 15 times across 300.
    auto strip = std::make_shared<TiledImage>(roundedBox(20, 20, 6, 0xFFB74D, 0xE65100), 300, 20);
    strip->setPosition(40, 1040);
    stage.addChild(strip);

    // Nested sprite, turned, with a mirrored child.
    auto outer = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    auto q1 = std::make_shared<Quad>(120, 60, 0xE91E63);
    auto q2 = std::make_shared<Image>(tileTex);
    q2->setColor(0x80DEEA);
    inner->addChild(q1);
    inner->addChild(q2);
    // The flip and turn belong to inner, so both of its children take them, and outer's own turn
    // comes on top.
    inner->setScaleX(-1);
    inner->setRotation(0.4f);
    outer->addChild(inner);
    outer->setPosition(640, 1120);
    outer->setRotation(0.5f);
    stage.addChild(outer);

    // Clipped container: tiles that run out of a window.
    auto clip = std::make_shared<Sprite>();
    for (int i = 0; i < 6; ++i) {
        auto t = std::make_shared<Image>(tileTex);
        // The tiles run over the window's edges on purpose: the first starts at (-20,-10) and
        // loses its left and top, the fifth spans 180 to 244 and is cut at 220, and the sixth
        // starts at 230, wholly outside.
        t->setPosition(i * 50.0f - 20, (i % 2) * 30.0f - 10);
        t->setColor(i % 2 ? 0xFFCC80 : 0xA5D6A7);
        clip->addChild(t);
    }
    clip->setClipRect(Rectangle(0, 0, 220, 80));
    // The frame is 2 pixels larger than the clip window on each side, which is why it sits at
    // (38,1118) and the container at (40,1120). It is added first so that the tiles lie over it.
    auto frame = std::make_shared<Quad>(224, 84, 0xFFFFFF);
    frame->setAlpha(0.3f);
    frame->setPosition(38, 1118);
    stage.addChild(frame);
    clip->setPosition(40, 1120);
    stage.addChild(clip);

    auto glow = std::make_shared<Quad>(200, 40, 0x406080);
    // Additive blending sums this colour with what lies beneath, so the bar brightens the
    // background instead of covering it.
    glow->setBlendMode(BlendMode::Add);
    glow->setPosition(300, 1240);
    stage.addChild(glow);
}

void registerFonts()
{
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    // A font that cannot be registered is not fatal: the scene is still built. A failure in the
    // first call also skips the second.
    try {
        FontRegistry::registerTtf("sans", dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf");
        FontRegistry::registerTtf("sans-bold", dir + "DejaVuSans-Bold.ttf");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s (text is measured by estimate)\n", e.what());
    }
}

} // namespace

int main(int argc, char** argv)
{
    try {
        LaunchOptions opts = LaunchOptions::parse(argc, argv);
        // The stage has to exist before the scene, which reads its size, and the fonts are
        // registered before the text fields are made.
        NativeStage native(opts);
        registerFonts();
        buildScene(native.stage());
        native.stage().addEventListener(DisplayEvents::TOUCH, [](Event& e) {
            auto& te = static_cast<TouchEvent&>(e);
            // A finished touch switches its target between 1 and 0.6. An object that began at
            // another value, like the frame at 0.3, goes to 1 first and never returns to its old
            // value. Touches without a target are passed over.
            for (auto& t : te.touches())
                if (t.phase == TouchPhase::Ended && t.target())
                    t.target()->setAlpha(t.target()->alpha() < 1 ? 1.0f : 0.6f);
        });
        std::string shot = opts.parameter("shot");
        // With shot given, the program saves a picture and leaves without entering run(),
        // returning 1 if saving fails.
        if (!shot.empty()) {
            if (!tools::saveFrame(native, shot))
                return 1;
            std::printf("%s: %d draw calls\n", shot.c_str(), native.lastDrawCalls());
            return 0;
        }
        // Errors thrown while running also reach the handler below, since the whole of main is
        // inside the try block.
        return native.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "displaydemo: %s\n", e.what());
        return 1;
    }
}
