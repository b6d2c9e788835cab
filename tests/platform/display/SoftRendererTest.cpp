// The software renderer: a frame redraws only what changed, and what it redraws comes out as the
// whole frame drawn afresh would; the rasteriser's pictures do not depend on the clip they are
// drawn through; blending matches what SDL's renderer computes.
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/RenderTexture.h"
#include "platform/display/SoftRaster.h"
#include "platform/display/SoftRenderer.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

using namespace platform;

namespace {

constexpr int W = 200, H = 160;

// A picture with detail everywhere, so a texel read from the wrong place shows.
spTexture pattern(int w, int h)
{
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] = (static_cast<uint32_t>(x * 255 / std::max(1, w - 1)) << 16) |
                                                 (static_cast<uint32_t>(y * 255 / std::max(1, h - 1)) << 8) |
                                                 ((x + y) % 2 ? 0xFF0000FFu : 0xC0000040u);
    return Texture::fromPixels(w, h, std::move(px));
}

struct Scene {
    std::shared_ptr<SoftRenderer> renderer = std::make_shared<SoftRenderer>(W, H);
    spStage stage = std::make_shared<Stage>(W, H, 0x203040);
    std::vector<std::vector<ClipBox>> presented;
    spImage turned, plain;
    spQuad box, cover;
    std::shared_ptr<Sprite> clipped;
    std::shared_ptr<RenderTexture> canvas;

    Scene()
    {
        Renderer::setCurrent(renderer);
        renderer->setPresenter([this](const PixelBuffer&, const std::vector<ClipBox>& parts) { presented.push_back(parts); });
        plain = std::make_shared<Image>(pattern(24, 18));
        plain->setPosition(10.25f, 12.5f);
        plain->setScale(1.7f);
        stage->addChild(plain);
        turned = std::make_shared<Image>(pattern(16, 16));
        turned->setPivot(8, 8);
        turned->setPosition(120, 40);
        turned->setRotation(0.4f);
        turned->setScale(2.2f);
        stage->addChild(turned);
        box = std::make_shared<Quad>(40, 30, 0xE53935);
        box->setVertexColor(3, 0xFFEB3B);
        box->setAlpha(0.6f);
        box->setPosition(60, 90);
        stage->addChild(box);
        cover = std::make_shared<Quad>(30, 30, 0x43A047);
        cover->setAlpha(0.5f);
        cover->setPosition(75, 100);
        stage->addChild(cover);
        canvas = std::make_shared<RenderTexture>(20, 20);
        canvas->clear(0x8E24AA, 1);
        auto shown = std::make_shared<Image>(canvas->texture());
        shown->setPosition(160, 120);
        stage->addChild(shown);
        clipped = std::make_shared<Sprite>();
        clipped->setClipRect(Rectangle(0, 0, 30, 20));
        auto inside = std::make_shared<Image>(pattern(40, 40));
        clipped->addChild(inside);
        clipped->setPosition(150, 5);
        stage->addChild(clipped);
    }
    ~Scene() { Renderer::setCurrent(nullptr); }

    void frame()
    {
        stage->draw(*renderer);
        renderer->present();
    }
    std::vector<uint32_t> screen()
    {
        std::vector<uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(nullptr, w, h, px));
        return px;
    }
    // The same picture drawn whole, from nothing.
    std::vector<uint32_t> drawnWhole()
    {
        renderer->invalidate();
        frame();
        return screen();
    }
};

} // namespace

TEST(SoftRenderer, AFrameThatChangesNothingDrawsAndPresentsNothing)
{
    Scene s;
    s.frame();
    ASSERT_EQ(s.presented.size(), 1u);
    EXPECT_EQ(s.renderer->lastScreenPixels(), static_cast<long long>(W) * H) << "the first frame is drawn whole";
    for (int i = 0; i < 3; ++i)
        s.frame();
    EXPECT_EQ(s.renderer->lastScreenPixels(), 0);
    EXPECT_EQ(s.presented.size(), 1u) << "nothing was handed to the window";
}

// Each change redraws a part of the screen only, and that part comes out as the whole picture
// drawn afresh: moved, recoloured, turned, restacked, removed, repainted, reclipped.
TEST(SoftRenderer, APartRedrawnMatchesTheWholeFrameDrawnAfresh)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const Case cases[] = {
        {"moved by a fraction", [](Scene& s) { s.plain->setX(s.plain->x() + 0.3f); }},
        {"recoloured", [](Scene& s) { s.box->setVertexColor(0, 0x1E88E5); }},
        {"turned", [](Scene& s) { s.turned->setRotation(0.9f); }},
        {"faded", [](Scene& s) { s.cover->setAlpha(0.2f); }},
        {"restacked", [](Scene& s) { s.stage->swapChildren(s.box.get(), s.cover.get()); }},
        {"removed", [](Scene& s) { s.cover->removeFromParent(); }},
        {"render texture repainted", [](Scene& s) { s.canvas->clear(0xFFD54F, 0.5f); }},
        {"clip moved", [](Scene& s) { s.clipped->setClipRect(Rectangle(5, 5, 30, 20)); }},
    };
    for (const Case& c : cases) {
        Scene s;
        s.frame();
        c.change(s);
        s.frame();
        const long long redrawn = s.renderer->lastScreenPixels();
        const std::vector<uint32_t> partly = s.screen();
        ASSERT_FALSE(s.presented.empty());
        EXPECT_GT(redrawn, 0) << c.name;
        EXPECT_LT(redrawn, static_cast<long long>(W) * H / 2) << c.name;
        EXPECT_EQ(partly, s.drawnWhole()) << c.name;
    }
}

// A part of the screen whose first picture sets every pixel of it (upright, over all of it,
// opaque under an opaque tint, or unblended) is not cleared first, and comes out the same to the
// bit whatever the screen held; any other first picture has the part cleared.
TEST(SoftRenderer, APartUnderAnOpaquePictureIsNotClearedAndComesOutTheSame)
{
    // Opaque but for the texel at (tx, ty) when it is given, in an atlas page whose other half
    // is clear.
    auto page = [](int tx = -1, int ty = -1) {
        std::vector<uint32_t> px(64 * 32, 0x00FFFFFFu);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                px[static_cast<size_t>(y) * 64 + x] = 0xFF000000u | static_cast<uint32_t>(x * 8 << 16 | y * 8 << 8 | 0x40);
        if (tx >= 0)
            px[static_cast<size_t>(ty) * 64 + tx] = 0xFE102030u;
        return Texture::fromTexture(Texture::fromPixels(64, 32, std::move(px)), Rectangle(0, 0, 32, 32));
    };
    struct Case {
        const char* name;
        std::function<spDisplayObject()> background;
        // Whether the whole screen is cleared, and a part of it near its top left corner.
        bool cleared, partCleared;
    };
    auto image = [](spTexture t, float x, float y, float w, float h) {
        auto i = std::make_shared<Image>(std::move(t));
        i->setPosition(x, y);
        i->setScaleX(w / i->width());
        i->setScaleY(h / i->height());
        return i;
    };
    const Case cases[] = {
        {"an opaque picture over the screen", [&] { return image(page(), 0, 0, W, H); }, false, false},
        {"an opaque picture past every edge", [&] { return image(page(), -7.5f, -3, W + 20, H + 9); }, false, false},
        {"an opaque picture, unsmoothed",
         [&] {
             auto i = image(page(), 0, 0, W, H);
             i->setSmoothing(false);
             return i;
         },
         false, false},
        {"an opaque box of a colour", [] { return std::make_shared<Quad>(W, H, 0x336699); }, false, false},
        {"a picture under any tint, unblended",
         [&] {
             auto i = image(page(3, 5), 0, 0, W, H);
             i->setAlpha(0.5f);
             i->setBlendMode(BlendMode::None);
             return i;
         },
         false, false},
        {"a picture with one translucent texel", [&] { return image(page(31, 31), 0, 0, W, H); }, true, true},
        {"an opaque picture faded a little",
         [&] {
             auto i = image(page(), 0, 0, W, H);
             i->setAlpha(0.99f);
             return i;
         },
         true, true},
        {"an opaque picture a pixel short of the right", [&] { return image(page(), 0, 0, W - 1, H); }, true, false},
        {"an opaque picture turned a little",
         [&] {
             auto i = image(page(), -20, -20, W + 40, H + 40);
             i->setRotation(0.01f);
             return i;
         },
         true, true},
        {"an opaque picture added", [&] {
             auto i = image(page(), 0, 0, W, H);
             i->setBlendMode(BlendMode::Add);
             return i;
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same frame drawn over two screens of different leftovers.
        std::vector<uint32_t> drawn[2];
        for (uint32_t leftover : {0xFFFF00FFu, 0x00000000u}) {
            Scene s;
            s.stage->addChildAt(c.background(), 0);
            std::fill_n(s.renderer->screen().pixels, W * H, leftover);
            s.frame();
            EXPECT_EQ(s.renderer->lastClearedPixels(), c.cleared ? static_cast<long long>(W) * H : 0);
            drawn[leftover ? 0 : 1] = s.screen();
            // A part redrawn alone goes by what covers it.
            s.plain->setX(s.plain->x() + 3);
            s.frame();
            EXPECT_GT(s.renderer->lastScreenPixels(), 0);
            EXPECT_EQ(s.renderer->lastClearedPixels(), c.partCleared ? s.renderer->lastScreenPixels() : 0);
            EXPECT_EQ(s.screen(), s.drawnWhole());
        }
        EXPECT_EQ(drawn[0], drawn[1]);
    }
}

TEST(SoftRenderer, ATexturesNewPixelsAreDrawnAndANewSizeRedrawsAll)
{
    Scene s;
    s.frame();
    const std::vector<uint32_t> before = s.screen();
    std::vector<uint32_t> white(24 * 18, 0xFFFFFFFFu);
    s.plain->texture()->native()->update(white);
    s.frame();
    EXPECT_GT(s.renderer->lastScreenPixels(), 0);
    EXPECT_NE(s.screen(), before);
    EXPECT_EQ(s.screen(), s.drawnWhole());

    s.presented.clear();
    s.renderer->setOutputSize(W / 2, H);
    s.frame();
    EXPECT_EQ(s.renderer->lastScreenPixels(), static_cast<long long>(W / 2) * H);
    ASSERT_EQ(s.presented.size(), 1u);
    ASSERT_EQ(s.presented[0].size(), 1u);
    EXPECT_EQ(s.presented[0][0].w, W / 2);
}

// Textured quads, turned and upright, scaled and not, smoothed and not: drawn through four
// tiles of clip, or a column at a time, they make the same pixels as drawn at once.
TEST(SoftRaster, APictureIsTheSameThroughAnyClip)
{
    const spTexture tex = pattern(13, 11);
    PixelBuffer source{const_cast<uint32_t*>(tex->native()->pixels().data()), 13, 11};
    const float turns[] = {0, 0.35f, std::numbers::pi_v<float> / 2};
    for (float turn : turns)
        for (bool smooth : {true, false}) {
            std::vector<Vertex> v(4);
            const float c = std::cos(turn) * 23.3f, s = std::sin(turn) * 23.3f;
            const float cx = 30.4f, cy = 29.7f;
            const float corner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                v[k] = {cx + corner[k][0] * c - corner[k][1] * s, cy + corner[k][0] * s + corner[k][1] * c, 255, 255, 255, 200,
                        corner[k][0] > 0 ? 1.0f : 0.0f, corner[k][1] > 0 ? 1.0f : 0.0f};
            }
            const int idx[6] = {0, 1, 2, 1, 3, 2};
            auto draw = [&](const std::vector<ClipBox>& clips) {
                std::vector<uint32_t> px(64 * 64, 0xFF102030u);
                SoftRaster raster;
                for (const ClipBox& clip : clips)
                    raster.triangles({px.data(), 64, 64}, clip, v.data(), idx, 6, &source, smooth, BlendMode::Normal);
                return px;
            };
            const std::vector<uint32_t> whole = draw({{0, 0, 64, 64}});
            EXPECT_EQ(draw({{0, 0, 31, 27}, {31, 0, 33, 27}, {0, 27, 31, 37}, {31, 27, 33, 37}}), whole)
                << "turn " << turn << " smooth " << smooth;
            // Every pixel the start of its own run.
            std::vector<ClipBox> columns;
            for (int x = 0; x < 64; ++x)
                columns.push_back({x, 0, 1, 64});
            EXPECT_EQ(draw(columns), whole) << "turn " << turn << " smooth " << smooth << ", a column at a time";
            EXPECT_NE(whole, std::vector<uint32_t>(64 * 64, 0xFF102030u));
        }
}

// An upright picture is drawn a row at a time, its texels mixed across once a row; each of its two
// triangles drawn alone mixes four texels a pixel. Their positions round apart by a hair, so a
// channel of this sharp pattern may differ by a few steps; a texel read from the wrong place
// differs by far more. Scaled up or
// down, up to the texture's last column and row, and from a texture one texel wide.
TEST(SoftRaster, AnUprightPictureMatchesItsTrianglesDrawnOneByOne)
{
    struct Case {
        int tw, th;
        float u0, u1, x0, x1;
    };
    const Case cases[] = {
        {13, 11, 0, 1, 3.3f, 52.6f},       // scaled up, to the last column
        {57, 40, 0, 1, 2.6f, 48.1f},       // scaled down a little, as on a 720-wide phone
        {57, 40, 0.5f, 1, 10.2f, 60.9f},   // the right half of a texture, to its last column
        {1, 9, 0, 1, 5.5f, 40.5f},         // one texel wide
        {30, 20, 0.2f, 0.6f, 0.4f, 63.7f}, // a region within the texture, stretched
    };
    for (const Case& k : cases) {
        const spTexture tex = pattern(k.tw, k.th);
        PixelBuffer source{const_cast<uint32_t*>(tex->native()->pixels().data()), k.tw, k.th};
        const Vertex v[4] = {{k.x0, 4.2f, 255, 255, 255, 255, k.u0, 0}, {k.x1, 4.2f, 255, 255, 255, 255, k.u1, 0},
                             {k.x0, 58.9f, 255, 255, 255, 255, k.u0, 1}, {k.x1, 58.9f, 255, 255, 255, 255, k.u1, 1}};
        const int idx[6] = {0, 1, 2, 1, 3, 2};
        auto draw = [&](bool oneByOne) {
            std::vector<uint32_t> px(64 * 64, 0xFF102030u);
            SoftRaster raster;
            const ClipBox all{0, 0, 64, 64};
            if (oneByOne) {
                raster.triangles({px.data(), 64, 64}, all, v, idx, 3, &source, true, BlendMode::Normal);
                raster.triangles({px.data(), 64, 64}, all, v, idx + 3, 3, &source, true, BlendMode::Normal);
            } else {
                raster.triangles({px.data(), 64, 64}, all, v, idx, 6, &source, true, BlendMode::Normal);
            }
            return px;
        };
        const std::vector<uint32_t> rows = draw(false), triangles = draw(true);
        int worst = 0, off = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            int d = 0;
            for (int shift : {24, 16, 8, 0})
                d = std::max(d, std::abs(static_cast<int>((rows[i] >> shift) & 255) - static_cast<int>((triangles[i] >> shift) & 255)));
            worst = std::max(worst, d);
            off += d > 0;
        }
        EXPECT_LE(worst, 4) << k.tw << "x" << k.th << ", " << off << " pixels apart";
        EXPECT_NE(rows, std::vector<uint32_t>(64 * 64, 0xFF102030u));
    }
}

// Two triangles sharing their long edge, half transparent: no pixel on the edge is drawn twice.
TEST(SoftRaster, TrianglesSharingAnEdgeDrawItsPixelsOnce)
{
    std::vector<uint32_t> px(32 * 32, 0xFF000000u);
    const Vertex v[4] = {{3.3f, 2.1f, 255, 0, 0, 128, 0, 0},
                         {28.7f, 5.9f, 255, 0, 0, 128, 0, 0},
                         {1.2f, 27.4f, 255, 0, 0, 128, 0, 0},
                         {26.1f, 30.2f, 255, 0, 0, 128, 0, 0}};
    const int idx[6] = {0, 1, 2, 1, 3, 2};
    SoftRaster raster;
    raster.triangles({px.data(), 32, 32}, {0, 0, 32, 32}, v, idx, 6, nullptr, false, BlendMode::Normal);
    int drawn = 0;
    for (uint32_t p : px) {
        if (p == 0xFF000000u)
            continue;
        ++drawn;
        EXPECT_EQ(p, 0xFF800000u);
    }
    EXPECT_GT(drawn, 500);
}

// Each mode over a run of pixels long enough for the four-at-a-time path and its tail: all
// pixels of the run agree, with what the mode means.
TEST(SoftRaster, BlendModesOverARun)
{
    struct Case {
        BlendMode mode;
        uint32_t colour, under, expected;
    };
    const Case cases[] = {
        {BlendMode::Normal, 0x80FFFFFFu, 0xFF000000u, 0xFF808080u},  // half white over black
        {BlendMode::Normal, 0xFF00FF00u, 0xFF0000FFu, 0xFF00FF00u},  // opaque covers
        {BlendMode::Normal, 0x00FFFFFFu, 0xFF123456u, 0xFF123456u},  // clear leaves it
        {BlendMode::Normal, 0x80FF0000u, 0x00000000u, 0x80800000u},  // onto nothing, as SDL blends
        {BlendMode::Add, 0xFFFF0000u, 0xFF00FF00u, 0xFFFFFF00u},     // red and green make yellow
        {BlendMode::Multiply, 0xFFFFFFFFu, 0xFF806040u, 0xFF806040u}, // white keeps it
        {BlendMode::Erase, 0xFF000000u, 0xFF806040u, 0x00000000u},   // opaque erases all
        {BlendMode::None, 0x40102030u, 0xFFFFFFFFu, 0x40102030u},    // replaces, alpha too
    };
    for (const Case& c : cases) {
        const uint32_t texel = c.colour;
        PixelBuffer source{const_cast<uint32_t*>(&texel), 1, 1};
        std::vector<uint32_t> px(7 * 2, c.under);
        const Vertex v[4] = {{0, 0, 255, 255, 255, 255, 0, 0},
                             {7, 0, 255, 255, 255, 255, 1, 0},
                             {0, 2, 255, 255, 255, 255, 0, 1},
                             {7, 2, 255, 255, 255, 255, 1, 1}};
        const int idx[6] = {0, 1, 2, 1, 3, 2};
        SoftRaster raster;
        raster.triangles({px.data(), 7, 2}, {0, 0, 7, 2}, v, idx, 6, &source, true, c.mode);
        for (uint32_t p : px)
            EXPECT_EQ(p, c.expected) << "mode " << static_cast<int>(c.mode) << " colour " << std::hex << c.colour;
    }
}
