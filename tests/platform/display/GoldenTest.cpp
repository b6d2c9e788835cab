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
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <functional>
#include <numbers>

using namespace platform;

namespace {

const std::string goldenDir = std::string(WORDGAME_SOURCE_DIR) + "/tests/platform/golden/";
const std::string fontDir = "/usr/share/fonts/truetype/dejavu/";

spTexture ring(int size, uint32_t inner, uint32_t rim)
{
    std::vector<uint32_t> px(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int edge = std::min({x, y, size - 1 - x, size - 1 - y});
            px[static_cast<size_t>(y) * size + x] = edge < 4 ? rim : inner;
        }
    return Texture::fromPixels(size, size, std::move(px));
}

std::vector<uint32_t> loadPng(const std::string& path, int& w, int& h)
{
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw)
        return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    w = s->w;
    h = s->h;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        std::memcpy(&out[static_cast<size_t>(y) * w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, w * 4);
    SDL_FreeSurface(s);
    return out;
}

// Draws the scene on a 160 x 120 offscreen stage and compares it with the golden picture:
// a channel may differ by up to 48, on at most 1 % of the pixels (fonts rasterise a little
// differently from one FreeType to the next).
void checkGolden(const std::string& name, const std::function<void(Stage&)>& build)
{
    LaunchOptions opts;
    opts.headless = true;
    opts.windowWidth = 160;
    opts.windowHeight = 120;
    NativeStage native(opts);
    native.stage().setStageSize(160, 120);
    native.stage().setColor(0x203040);
    FontRegistry::registerTtf("golden", fontDir + "DejaVuSans.ttf", fontDir + "DejaVuSans-Bold.ttf");
    build(native.stage());
    native.runFrame(1.0 / 30);
    const std::string path = goldenDir + name + ".png";
    const std::string actualPath = std::string(WORDGAME_BINARY_DIR) + "/" + name + ".actual.png";
    ASSERT_TRUE(native.saveScreenshot(actualPath));
    if (const char* u = std::getenv("WORDGAME_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        ASSERT_TRUE(native.saveScreenshot(path));
        return;
    }
    int gw = 0, gh = 0, aw = 0, ah = 0;
    auto golden = loadPng(path, gw, gh);
    auto actual = loadPng(actualPath, aw, ah);
    ASSERT_FALSE(golden.empty()) << "no golden picture " << path;
    ASSERT_EQ(gw, aw);
    ASSERT_EQ(gh, ah);
    size_t off = 0;
    for (size_t i = 0; i < golden.size(); ++i)
        for (int s = 0; s < 32; s += 8)
            if (std::abs(static_cast<int>((golden[i] >> s) & 255) - static_cast<int>((actual[i] >> s) & 255)) > 48) {
                ++off;
                break;
            }
    EXPECT_LE(off, golden.size() / 100) << name << ": " << off << " pixels differ; see " << actualPath;
    FontRegistry::unregister("golden");
}

} // namespace

TEST(Golden, ScaleNinePanel)
{
    checkGolden("scale9", [](Stage& s) {
        auto a = std::make_shared<Scale9Image>(ring(24, 0xFF3A7BD5, 0xFFFFD54F), Rectangle(8, 8, 8, 8));
        a->setWidth(140);
        a->setHeight(40);
        a->setPosition(10, 10);
        s.addChild(a);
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
        for (int i = 0; i < 3; ++i) {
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
        a->setVertexColor(3, 0xFFEB3B);
        auto b = std::make_shared<Image>(ring(24, 0xFF8E24AA, 0xFFFFFFFF));
        b->setPosition(30, 10);
        inner->addChild(a);
        inner->addChild(b);
        inner->setRotation(std::numbers::pi_v<float> / 6);
        inner->setScaleX(-1.5f);
        outer->addChild(inner);
        outer->setPivot(-45, 20);
        outer->setPosition(80, 60);
        outer->setRotation(std::numbers::pi_v<float> / 4);
        outer->setAlpha(0.8f);
        s.addChild(outer);
    });
}

TEST(Golden, ClippedContainer)
{
    checkGolden("clipped", [](Stage& s) {
        auto box = std::make_shared<Sprite>();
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
        rt.draw(dot, nullptr, BlendMode::Erase);
        Quad stripe(80, 10, 0xFDD835);
        stripe.setPosition(0, 35);
        rt.draw(stripe);
        auto img = std::make_shared<Image>(rt.texture());
        img->setPosition(40, 20);
        s.addChild(img);
    });
}

TEST(Golden, BlendModesAndColourEffects)
{
    checkGolden("effects", [](Stage& s) {
        auto tex = ring(32, 0xFFD84315, 0xFF1565C0);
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
            auto over = std::make_shared<Quad>(30, 20, 0x9E9E9E);
            over->setAlpha(0.6f);
            over->setBlendMode(modes[i]);
            over->setPosition(8 + i * 38.0f, 70);
            s.addChild(over);
        }
    });
}
