// Pictures drawn by SDL's software renderer, compared with committed PNGs. Set
// WORDGAME_UPDATE_GOLDEN=1 to write the pictures anew (then look at them before committing).
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <SDL.h>
#include <SDL_image.h>
#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <numbers>

using namespace platform;

namespace {

// The trailing slash matters because checkGolden appends the scene name straight onto this string.
// WORDGAME_SOURCE_DIR comes from the build, so the working directory of the test run plays no
// part.
const std::string goldenDir = std::string(WORDGAME_SOURCE_DIR) + "/tests/platform/golden/";
const std::string fontDir = "/usr/share/fonts/truetype/dejavu/";

// Makes a square, row-major picture with a rim four pixels wide, which shows how borders scale,
// turn or tint. At size 24, columns and rows 0 to 3 and 20 to 23 are rim, leaving a 16 x 16
// middle.
spTexture ring(int size, uint32_t inner, uint32_t rim)
{
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance to the nearest of the four sides, zero on the outermost pixels.
            int edge = std::min({x, y, size - 1 - x, size - 1 - y});
            px[static_cast<size_t>(y) * size + x] = edge < 4 ? rim : inner;
        }
    return Texture::fromPixels(size, size, std::move(px));
}

// Draws the scene on a 160 x 120 offscreen stage, compares it with the golden picture (a
// channel may differ by up to 48, on at most 1 % of the pixels: fonts rasterise a little
// differently from one FreeType to the next) and gives its pixels for closer checks.
std::vector<uint32_t> checkGolden(const std::string& name, const std::function<void(Stage&)>& build)
{
    LaunchOptions opts;
    opts.headless = true;
    opts.windowWidth = 160;
    opts.windowHeight = 120;
    NativeStage native(opts);
    // Stage and window have the same size, so one stage unit is one output pixel and tests can
    // look up pixels by stage coordinates.
    native.stage().setStageSize(160, 120);
    // QuarterTurnedImages looks for this exact colour to find background showing through a
    // picture, so change both together.
    native.stage().setColor(0x203040);
    // Must come before build, whose text fields name the font "golden".
    FontRegistry::registerTtf("golden", fontDir + "DejaVuSans.ttf", fontDir + "DejaVuSans-Bold.ttf");
    // The scene is complete before the single frame runs. Whatever the builder keeps only in local
    // variables is gone by the time that frame is drawn.
    build(native.stage());
    native.runFrame(1.0 / 30);
    testsupport::expectMatchesGolden(native, goldenDir + name + ".png");
    // Copied out while the native stage still exists, since the caller inspects the pixels after
    // it is destroyed.
    auto pixels = testsupport::stagePicture(native).pixels;
    FontRegistry::unregister("golden");
    return pixels;
}

} // namespace

TEST(Golden, ScaleNinePanel)
{
    checkGolden("scale9", [](Stage& s) {
        // The 8 pixel margins around the centre cell hold the whole 4 pixel rim. At 140 x 40 the
        // corners keep their size and the centre stretches to 124 x 24, so a rim that looks
        // thicker means a corner was scaled.
        auto a = std::make_shared<Scale9Image>(ring(24, 0xFF3A7BD5, 0xFFFFD54F), Rectangle(8, 8, 8, 8));
        a->setWidth(140);
        a->setHeight(40);
        a->setPosition(10, 10);
        s.addChild(a);
        // The tall counterpart: 30 x 60 leaves a 14 x 44 centre, so this panel stretches mostly
        // downwards where the first stretches mostly sideways.
        auto b = std::make_shared<Scale9Image>(ring(24, 0xFF43A047, 0xFFFFFFFF), Rectangle(8, 8, 8, 8));
        b->setWidth(30);
        b->setHeight(60);
        b->setPosition(10, 55);
        s.addChild(b);
    });
}

TEST(Golden, TextAlignment)
{
    checkGolden("text_align", [](Stage& s) {
        const char* h[] = {"left", "center", "right"};
        const char* v[] = {"top", "center", "bottom"};
        // Pairs the settings along the diagonal: left with top, center with center, right with
        // bottom. Every value of both axes appears once, but not every combination. Rows start at
        // y 4, 42 and 80, so the last ends at 116, inside the 120 high stage.
        for (int i = 0; i < 3; ++i) {
            // The box has the field's exact size and position, making the alignment visible
            // against its edges.
            auto box = std::make_shared<Quad>(150, 36, 0x304860);
            box->setPosition(5, 4 + i * 38.0f);
            s.addChild(box);
            auto tf = std::make_shared<TextField>(150, 36, "Ab" + std::to_string(i), "golden", 14, 0xFFFFFF, i == 1);
            tf->setHAlign(h[i]);
            tf->setVAlign(v[i]);
            tf->setPosition(5, 4 + i * 38.0f);
            if (i == 2)
                tf->setFilters({TextFilter::glow(0xFF0000, 1, 4, 2)});
            s.addChild(tf);
        }
    });
}

TEST(Golden, RotatedNestedSprite)
{
    checkGolden("rotated_nested", [](Stage& s) {
        auto outer = std::make_shared<Sprite>();
        auto inner = std::make_shared<Sprite>();
        auto a = std::make_shared<Quad>(60, 20, 0xE53935);
        // One corner in another colour gives the quad a gradient, so a mirrored or turned result
        // cannot pass for the right one.
        a->setVertexColor(3, 0xFFEB3B);
        auto b = std::make_shared<Image>(ring(24, 0xFF8E24AA, 0xFFFFFFFF));
        b->setPosition(30, 10);
        inner->addChild(a);
        inner->addChild(b);
        inner->setRotation(std::numbers::pi_v<float> / 6);
        // The negative factor mirrors the sprite as well as widening it, so the picture depends on
        // scale and rotation being combined in the right order.
        inner->setScaleX(-1.5f);
        outer->addChild(inner);
        // The pivot lies outside the drawn content's origin on purpose of the test: this point of
        // outer's own space lands on (80, 60), the middle of the stage, and the 45 degree turn
        // goes around it.
        outer->setPivot(-45, 20);
        outer->setPosition(80, 60);
        outer->setRotation(std::numbers::pi_v<float> / 4);
        // Set on the container, not on the children, so the picture also covers alpha passed down
        // to them.
        outer->setAlpha(0.8f);
        s.addChild(outer);
    });
}

TEST(Golden, ClippedContainer)
{
    checkGolden("clipped", [](Stage& s) {
        auto box = std::make_shared<Sprite>();
        // In the box's own units the quads start at x -20, 10, 40, 70 and 100. The clip spans 0 to
        // 100 by 0 to 60, so the first keeps only its lower right 20 x 20 and the last falls
        // wholly outside.
        for (int i = 0; i < 5; ++i) {
            auto q = std::make_shared<Quad>(40, 40, i % 2 ? 0x66BB6A : 0xFFA726);
            q->setPosition(i * 30.0f - 20, i * 15.0f - 20);
            box->addChild(q);
        }
        box->setClipRect(Rectangle(0, 0, 100, 60));
        box->setPosition(30, 30);
        box->setScale(1.2f);
        s.addChild(box);
    });
}

TEST(Golden, RenderTextureWithErase)
{
    checkGolden("render_texture", [](Stage& s) {
        RenderTexture rt(80, 80);
        rt.clear(0x1E88E5, 1);
        Quad dot(40, 40, 0xFFFFFF);
        dot.setPosition(20, 20);
        // Erasing cuts a hole from 20 to 60 on both axes, through which the stage colour shows
        // once the texture is drawn.
        rt.draw(dot, nullptr, BlendMode::Erase);
        Quad stripe(80, 10, 0xFDD835);
        stripe.setPosition(0, 35);
        // Drawn after the erase, so the stripe crosses the hole unbroken; in the other order its
        // middle would be cut away.
        rt.draw(stripe);
        // The render texture is a local and is destroyed before the frame is drawn, so the image
        // has to keep the texture alive by itself.
        auto img = std::make_shared<Image>(rt.texture());
        img->setPosition(40, 20);
        s.addChild(img);
    });
}

TEST(Golden, BlendModesAndColourEffects)
{
    checkGolden("effects", [](Stage& s) {
        auto tex = ring(32, 0xFFD84315, 0xFF1565C0);
        // Each pair is brightness, then saturation: unchanged, brighter, fully grey, darker.
        const ColorEffect effects[] = {{}, {0.4f, 0}, {0, -1}, {-0.5f, 0}};
        for (int i = 0; i < 4; ++i) {
            auto img = std::make_shared<Image>(tex);
            img->setPosition(8 + i * 38.0f, 8);
            img->setColorEffect(effects[i]);
            s.addChild(img);
        }
        const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::None};
        for (int i = 0; i < 4; ++i) {
            auto under = std::make_shared<Quad>(30, 40, 0x4CAF50);
            under->setPosition(8 + i * 38.0f, 60);
            s.addChild(under);
            // Covers y 70 to 90 of an under quad reaching from 60 to 100, leaving ten plain rows
            // above and below to compare the blend with.
            auto over = std::make_shared<Quad>(30, 20, 0x9E9E9E);
            over->setAlpha(0.6f);
            over->setBlendMode(modes[i]);
            over->setPosition(8 + i * 38.0f, 70);
            s.addChild(over);
        }
    });
}

namespace {

// 16 x 16 with a different colour in each quarter, so any mirroring or turn shows.
const uint32_t kTL = 0xFFE53935, kTR = 0xFF43A047, kBL = 0xFF1E88E5, kBR = 0xFFFFFFFF;

std::vector<uint32_t> quarters(int size)
{
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            px[static_cast<size_t>(y) * size + x] = y < size / 2 ? (x < size / 2 ? kTL : kTR) : (x < size / 2 ? kBL : kBR);
    return px;
}

// The width of 160 is fixed to checkGolden's stage. An x outside 0 to 159 reads a neighbouring row
// instead of failing; only an index beyond the whole picture throws. Alpha is forced to opaque so
// that comparisons look at colour alone.
uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return px.at(static_cast<size_t>(y) * 160 + x) | 0xFF000000; }

} // namespace

// Turns by quarter turns are upright rectangles on screen, but the picture in them is turned,
// not mirrored. Placed where the float error of the turn rounds away, so the corners line up
// exactly, as they do in the game's board frame.
TEST(Golden, QuarterTurnedImages)
{
    struct Case {
        // x and y say where the picture's own top-left corner lands, which after a turn is no
        // longer the box's top-left. With y pointing down, positive degrees turn clockwise.
        float degrees, x, y;
        uint32_t tl, tr, bl, br; // colours seen at the box's corners on screen
    };
    // The five 32 pixel boxes must not overlap, or one would cover the corners checked for
    // another. 270 expects the same colours as -90, reached through a different angle.
    const Case cases[] = {
        {0, 8, 40, kTL, kTR, kBL, kBR},
        {90, 80, 40, kBL, kTL, kBR, kTR},
        {180, 152, 72, kBR, kBL, kTR, kTL},
        {-90, 8, 112, kTR, kBR, kTL, kBL},
        {270, 88, 112, kTR, kBR, kTL, kBL},
    };
    const auto px = checkGolden("quarter_turns", [&](Stage& s) {
        auto tex = Texture::fromPixels(16, 16, quarters(16));
        for (const Case& c : cases) {
            auto img = std::make_shared<Image>(tex);
            img->setScale(2);
            img->setRotation(c.degrees * std::numbers::pi_v<float> / 180);
            img->setPosition(c.x, c.y);
            s.addChild(img);
        }
    });
    ASSERT_EQ(px.size(), 160u * 120u);
    for (const Case& c : cases) {
        // The box's top-left corner on screen, whichever corner of the picture lands there.
        float rad = c.degrees * std::numbers::pi_v<float> / 180;
        // Rounding gives exactly -1, 0 or 1, so the box corners below come out as whole pixels.
        float cs = std::round(std::cos(rad)), sn = std::round(std::sin(rad));
        // Offsets of the four turned corners from the position; the smallest on each axis gives
        // the box's top-left. For 90 degrees at (80, 40), xs is 0, 0, -32, -32 and ys is 0, 32, 0,
        // 32, so the box starts at (48, 40).
        float xs[4] = {0, 32 * cs, -32 * sn, 32 * cs - 32 * sn}, ys[4] = {0, 32 * sn, 32 * cs, 32 * sn + 32 * cs};
        int left = static_cast<int>(c.x + *std::min_element(xs, xs + 4));
        int top = static_cast<int>(c.y + *std::min_element(ys, ys + 4));
        SCOPED_TRACE(c.degrees);
        // No seam where the two triangles meet.
        for (int y = top + 1; y < top + 31; ++y)
            for (int x = left + 1; x < left + 31; ++x)
                ASSERT_NE(at(px, x, y), 0xFF203040u) << "background at " << x << "," << y;
        // Offsets 4 and 27 lie well inside the 16 pixel quarters, away from their shared borders.
        EXPECT_EQ(at(px, left + 4, top + 4), c.tl);
        EXPECT_EQ(at(px, left + 27, top + 4), c.tr);
        EXPECT_EQ(at(px, left + 4, top + 27), c.bl);
        EXPECT_EQ(at(px, left + 27, top + 27), c.br);
    }
}

// A magnified atlas region hanging over each stage edge shows only its own pixels.
TEST(Golden, ScaledRegionPastStageEdge)
{
    // Magenta fills everything around the region and is none of the quarter colours, so a single
    // such pixel on stage proves a read outside the region.
    std::vector<uint32_t> atlas(32u * 32u, 0xFFFF00FF);
    auto sub = quarters(16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            atlas[static_cast<size_t>(y + 8) * 32 + x + 16] = sub[static_cast<size_t>(y) * 16 + x];
    struct Case {
        float x, y, scale;
    };
    // Together these hang over all four edges, one at a corner and some at fractional places. The
    // second is 160 pixels wide and passes the top, right and bottom at once. Their visible parts
    // do not overlap, which the per-quarter checks rely on.
    const Case cases[] = {{-16, 40, 2}, {100, -20.5f, 10}, {64, -16, 2}, {64, 104, 2}, {-16, -16, 2}, {-30.4f, 76.6f, 3.3f}};
    const auto px = checkGolden("scaled_past_edge", [&](Stage& s) {
        auto region = Texture::fromTexture(Texture::fromPixels(32, 32, atlas), Rectangle(16, 8, 16, 16));
        for (const Case& c : cases) {
            auto img = std::make_shared<Image>(region);
            img->setScale(c.scale);
            img->setPosition(c.x, c.y);
            s.addChild(img);
        }
    });
    ASSERT_EQ(px.size(), 160u * 120u);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            ASSERT_NE(at(px, x, y), 0xFFFF00FFu) << "atlas outside the region drawn at " << x << "," << y;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The low bit of k picks the right half and the high bit the lower half, matching the
        // order of want. For (-16, 40) at scale 2, k = 1 samples (8, 48) and expects kTR.
        for (int k = 0; k < 4; ++k) {
            // Each quarter's middle, where it is on the stage.
            int x = static_cast<int>(std::floor(c.x + c.scale * (k % 2 ? 12 : 4)));
            // Floor instead of a bare cast, which would turn a value between -1 and 0 into pixel 0
            // and so count an off-stage point as visible.
            int y = static_cast<int>(std::floor(c.y + c.scale * (k / 2 ? 12 : 4)));
            // A quarter whose middle is off the stage has nothing to check; for (-16, -16) only
            // the last one remains.
            if (x < 0 || y < 0 || x >= 160 || y >= 120)
                continue;
            const uint32_t want[4] = {kTL, kTR, kBL, kBR};
            EXPECT_EQ(at(px, x, y), want[k]);
        }
    }
}

// A large atlas region, cut to what shows and magnified to cover a big output, reads only its own
// rows, each from the right place (the software copy once read past the region on wide outputs).
TEST(Golden, CroppedAtlasCoversLargeOutput)
{
    constexpr int kW = 1024, kH = 2048, kRegion = 1022;
    const uint32_t outside = 0xFFFF0000;
    std::vector<uint32_t> atlas(static_cast<size_t>(kW) * kH, outside);
    // Each 32 rows share a green level, so a colour tells which rows were read: row 100 is band 3,
    // giving 0xFF001840. The last row, 1021, is band 31 with green 248, which still fits its byte.
    // Red stays zero, so no band equals the outside colour.
    auto band = [](int row) { return 0xFF000000u | (static_cast<uint32_t>(row / 32) * 8u) << 8 | 0x40u; };
    for (int y = 0; y < kRegion; ++y)
        for (int x = 0; x < kRegion; ++x)
            atlas[static_cast<size_t>(y) * kW + x] = band(y);
    struct Size {
        int w, h;
    };
    // Landscape and portrait outputs crop different axes. The first two enlarge the region, while
    // the two with a long side of 960 shrink it slightly.
    for (const Size sz : {Size{1365, 768}, Size{1280, 720}, Size{960, 540}, Size{540, 960}}) {
        SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h);
        LaunchOptions opts;
        opts.headless = true;
        opts.windowWidth = sz.w;
        opts.windowHeight = sz.h;
        NativeStage native(opts);
        native.stage().setStageSize(static_cast<float>(sz.w), static_cast<float>(sz.h));
        auto full = Texture::fromTexture(Texture::fromPixels(kW, kH, atlas), Rectangle(0, 0, kRegion, kRegion));
        // The larger ratio makes the region cover both axes, and the excess on the other is
        // cropped. For 1365 x 768, s is about 1.336, so the full width shows but only about 575 of
        // the 1022 rows.
        const float s = std::max(sz.w / float(kRegion), sz.h / float(kRegion));
        // The min keeps float rounding from making the crop larger than the region.
        const float vw = std::min(float(kRegion), sz.w / s), vh = std::min(float(kRegion), sz.h / s);
        const float ox = (kRegion - vw) / 2, oy = (kRegion - vh) / 2;
        // The crop is relative to full, which starts at the atlas's own origin, so row numbers in
        // the crop's offset are atlas rows too and can go straight to band().
        auto img = std::make_shared<Image>(Texture::fromTexture(full, Rectangle(ox, oy, vw, vh)));
        img->setScale(s);
        img->setPosition((sz.w - vw * s) / 2, (sz.h - vh * s) / 2);
        native.stage().addChild(img);
        native.runFrame(1.0 / 30);
        const testsupport::Picture picture = testsupport::stagePicture(native);
        const int w = picture.width, h = picture.height;
        const auto& px = picture.pixels;
        // The loops below index with the picture's size, while the expected rows are worked out
        // from sz, so the two have to agree first.
        ASSERT_EQ(w, sz.w);
        ASSERT_EQ(h, sz.h);
        size_t wrong = 0;
        for (int y = 0; y < h; ++y) {
            // Away from band edges the row must show its own band.
            const float row = oy + (y + 0.5f) / s;
            // Scaling may blend neighbouring rows where two bands meet. At 1365 x 768, y = 0 maps
            // to row 223.87, which is 31.87 into band 6, so its colour is not compared.
            const float inBand = std::fmod(row, 32.0f);
            // A band has one colour along the whole row, so every seventh column is enough.
            for (int x = 0; x < w; x += 7) {
                const uint32_t p = px[static_cast<size_t>(y) * w + x] | 0xFF000000u;
                ASSERT_NE(p, outside) << "atlas outside the region at " << x << "," << y;
                // The count sits last in the condition, so it rises only for a real mismatch, and
                // only the first one per size is described. The rest show up in the total checked
                // after the loops.
                if (inBand > 2 && inBand < 30 && p != band(static_cast<int>(row)) && !wrong++)
                    ADD_FAILURE() << "row " << y << " shows " << std::hex << p << " not " << band(static_cast<int>(row));
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}
