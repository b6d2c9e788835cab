/*
 * Checks what the drawable objects put into a DrawList, without a window or graphics card. A
 * Painter walks a tree from a root matrix, skips what is out of sight and appends vertices,
 * indices, clips and commands, which the tests then read back. The same painter can be used again
 * after reset(). Textures are plain memory or atlas regions, and grey or white copies of them are
 * made as effects need them. Fonts and the current renderer are shared by the whole process, so a
 * test that sets them also takes them away.
 */
#include "platform/anim/Juggler.h"
#include "platform/display/DisplayEvents.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/MovieClip.h"
#include "platform/display/NullRenderer.h"
#include "platform/display/Quad.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/display/TextureAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace platform;

namespace {

// Makes an opaque white texture, so any colour in the vertices comes from the tint alone. The
// width is widened before multiplying, so the product is formed in size_t.
spTexture blank(int w, int h) { return Texture::fromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFFFFFFF)); }

std::vector<spTexture> frames(int n)
{
    std::vector<spTexture> f;
    for (int i = 0; i < n; ++i)
        f.push_back(blank(4, 4));
    return f;
}

// The pop entries stand out of order to show that names come back sorted. The glow has been
// trimmed, and its negative frame offsets say how far it sits inside the full 30 x 24 picture. The
// turned entry is stored on its side.
const char* atlasXml = R"(<?xml version="1.0"?>
<TextureAtlas imagePath="game.png">
  <SubTexture name="effects/pop_10" x="0" y="0" width="10" height="10"/>
  <SubTexture name="effects/pop_02" x="10" y="0" width="10" height="10"/>
  <SubTexture name="effects/pop_01" x="20" y="0" width="10" height="10"/>
  <SubTexture name="gems/glow" x="0" y="10" width="20" height="16" frameX="-3" frameY="-2" frameWidth="30" frameHeight="24"/>
  <SubTexture name="turned" x="40" y="0" width="8" height="20" rotated="true"/>
  <SubTexture x="0" y="0" width="1" height="1"/>
</TextureAtlas>)";

// A null backend that keeps what is uploaded to each texture, so a test reads what a draw samples.
class KeepingRenderer : public NullRenderer {
public:
    // The handle from the base class becomes the key. A texture created without pixels is kept as
    // zeros, so rows that have not been uploaded yet can be told apart from opaque ones.
    void* createTexture(int width, int height, const uint32_t* pixels, bool renderTarget) override
    {
        void* h = NullRenderer::createTexture(width, height, pixels, renderTarget);
        const size_t n = static_cast<size_t>(width) * height;
        kept[h] = pixels ? std::vector<uint32_t>(pixels, pixels + n) : std::vector<uint32_t>(n, 0);
        return h;
    }
    void updateTexture(void* h, int width, int height, const uint32_t* pixels) override
    {
        kept[h].assign(pixels, pixels + static_cast<size_t>(width) * height);
    }
    // The pointer starts at the first changed row, not at the top of the texture, so only the
    // destination is offset. The texture must have been created first, or there is no room to copy
    // into.
    void updateTextureRows(void* h, int width, int firstRow, int rows, const uint32_t* pixels) override
    {
        std::copy(pixels, pixels + static_cast<size_t>(width) * rows, kept[h].begin() + static_cast<std::ptrdiff_t>(firstRow) * width);
    }
    // The kept pixels go before the handle is given up, so a handle value used again later cannot
    // find old content.
    void destroyTexture(void* h) override
    {
        kept.erase(h);
        NullRenderer::destroyTexture(h);
    }
    std::map<void*, std::vector<uint32_t>> kept;
};

} // namespace

TEST(TextureAtlas, ParsesRegionsFramesAndPrefixOrder)
{
    TextureAtlas atlas(blank(64, 64), atlasXml);
    EXPECT_EQ(atlas.imagePath(), "game.png");
    // Sorted by name: pop_10 comes first in the file but last here.
    EXPECT_EQ(atlas.getNames("effects/pop_"), (std::vector<std::string>{"effects/pop_01", "effects/pop_02", "effects/pop_10"}));
    EXPECT_EQ(atlas.getTextures("effects/").size(), 3u);
    EXPECT_TRUE(atlas.getTextures("nothing").empty());
    EXPECT_EQ(atlas.getNames().size(), 5u); // the nameless entry is skipped
    auto glow = atlas.getTexture("gems/glow");
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->width(), 30); // the untrimmed size
    EXPECT_EQ(glow->height(), 24);
    Corner c[4];
    // Drawn at its full size, the glow is not scaled. Its 20 x 16 stored pixels begin at (3, 2),
    // so the right edge is 3 + 20 = 23. The lower v is 10 + 16 = 26, counted in pixels of the
    // atlas.
    glow->mapQuad(30, 24, c);
    EXPECT_FLOAT_EQ(c[0].x, 3); // drawn where the trim put it
    EXPECT_FLOAT_EQ(c[0].y, 2);
    EXPECT_FLOAT_EQ(c[3].x, 23);
    EXPECT_FLOAT_EQ(c[3].v, 26);
    auto turned = atlas.getTexture("turned");
    // Stored 8 wide and 20 high, but reported as it is shown, with the sides swapped.
    EXPECT_EQ(turned->width(), 20);
    EXPECT_EQ(turned->height(), 8);
    turned->mapQuad(20, 8, c);
    // Shown top-left comes from the stored top-right.
    EXPECT_FLOAT_EQ(c[0].u, 48);
    EXPECT_FLOAT_EQ(c[0].v, 0);
    // Corner 3 is the shown bottom right, which comes from the stored bottom left: x 40, y 0 + 20.
    EXPECT_FLOAT_EQ(c[3].u, 40);
    EXPECT_FLOAT_EQ(c[3].v, 20);
    EXPECT_EQ(atlas.getTexture("missing"), nullptr);
    // Broken XML and a wrong root element both throw, so a bad atlas does not pass as an empty
    // one.
    EXPECT_THROW(TextureAtlas(blank(4, 4), "<TextureAtlas><SubTexture"), std::runtime_error);
    EXPECT_THROW(TextureAtlas(blank(4, 4), "<font/>"), std::runtime_error);
}

TEST(MovieClip, FramesFollowItsOwnRateOnAManualStep)
{
    auto clip = std::make_shared<MovieClip>(frames(4), 10); // 0.1 s a frame
    // Leaves the explicit advanceTime() calls below as the one source of time.
    clip->setAutoAdvance(false);
    clip->setLoop(false);
    int completes = 0;
    clip->addEventListener(DisplayEvents::COMPLETE, [&](Event&) { ++completes; });
    struct Step {
        double dt;
        int frame;
        int completes;
    };
    // The time adds up to 0.05, 0.1, 0.25, 0.399 and 0.4 s. A frame begins exactly on its
    // boundary, so 0.1 already shows frame 1. The clip completes at 0.4, stays on its last frame,
    // and a further second does not complete it again.
    const Step steps[] = {{0.05, 0, 0}, {0.05, 1, 0}, {0.15, 2, 0}, {0.149, 3, 0}, {0.001, 3, 1}, {1.0, 3, 1}};
    for (const auto& s : steps) {
        clip->advanceTime(s.dt);
        EXPECT_EQ(clip->currentFrame(), s.frame) << "after " << s.dt;
        EXPECT_EQ(completes, s.completes);
    }
    EXPECT_FALSE(clip->isPlaying());
    clip->setLoop(true);
    clip->stop();
    clip->play();
    clip->advanceTime(0.45); // wraps past the end once
    // One loop lasts 0.4 s, so 0.45 s ends 0.05 s into frame 0, having passed the end once. A
    // looping clip reports that pass as well, and goes on playing.
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_EQ(completes, 2);
    EXPECT_TRUE(clip->isPlaying());
}

TEST(MovieClip, AdvancesFromTheFrameLoopOnlyOnStage)
{
    auto stage = std::make_shared<Stage>(10, 10);
    auto clip = std::make_shared<MovieClip>(frames(3), 20);
    // The clip is not on the stage yet, so this step does not reach it.
    stage->advanceTime(0.05);
    EXPECT_EQ(clip->currentFrame(), 0);
    stage->addChild(clip);
    stage->advanceTime(0.05);
    EXPECT_EQ(clip->currentFrame(), 1);
    // At 20 frames a second frame 1 starts at 0.05 s, a time that would mean frame 0 at the new
    // rate. The clip keeps its frame, and the next 0.1 s leads to frame 2.
    clip->setFps(10); // keeps its frame
    EXPECT_EQ(clip->currentFrame(), 1);
    stage->advanceTime(0.1);
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST(DisplayDisposal, CancelsTheObjectsTweens)
{
    Juggler juggler;
    auto q = std::make_shared<Quad>(10, 10);
    auto t = juggler.tween(q, 1.0);
    t->to(property<&Quad::x, &Quad::setX>(*q), 100);
    juggler.advanceTime(0.5);
    EXPECT_TRUE(juggler.containsTweens(q.get()));
    // Taken halfway through the tween; had the tween survived disposal, the next half second would
    // carry x on to 100.
    float x = q->x();
    q->dispose();
    EXPECT_FALSE(juggler.containsTweens(q.get()));
    juggler.advanceTime(0.5);
    EXPECT_EQ(q->x(), x);
    DisplayObject::flushDisposals();
}

TEST(Scale9Image, SizesWithoutScalingAndKeepsCorners)
{
    // The inner rectangle leaves margins of 10 pixels on each side, and these keep their size when
    // the image grows.
    auto img = std::make_shared<Scale9Image>(blank(30, 30), Rectangle(10, 10, 10, 10));
    img->setWidth(200);
    img->setHeight(50);
    // Setting the width changes the layout of the parts and leaves the scale at 1; a plain Quad
    // would be scaled instead.
    EXPECT_FLOAT_EQ(img->scaleX(), 1);
    EXPECT_FLOAT_EQ(img->width(), 200);
    DrawList list;
    Painter p(list, Matrix(), 300, 300);
    p.drawObject(*img);
    ASSERT_EQ(list.commands.size(), 1u); // nine parts, one call
    EXPECT_EQ(list.vertices.size(), 36u);
    // Top-left corner part stays 10 x 10.
    EXPECT_FLOAT_EQ(list.vertices[3].x, 10);
    EXPECT_FLOAT_EQ(list.vertices[3].y, 10);
    // Right column starts 10 pixels before the right edge.
    EXPECT_FLOAT_EQ(list.vertices[8].x, 190);
}

TEST(Painter, BatchesClipsAndEffects)
{
    auto tex = blank(8, 8);
    auto root = std::make_shared<Sprite>();
    for (int i = 0; i < 3; ++i) {
        auto img = std::make_shared<Image>(tex);
        img->setX(i * 10.0f);
        root->addChild(img);
    }
    auto clipped = std::make_shared<Sprite>();
    clipped->setClipRect(Rectangle(0, 0, 5, 5));
    clipped->addChild(std::make_shared<Image>(tex));
    root->addChild(clipped);
    auto bright = std::make_shared<Image>(tex);
    // The first value of the effect changes brightness, the second saturation.
    bright->setColorEffect({0.2f, 0});
    root->addChild(bright);
    auto grey = std::make_shared<Image>(tex);
    grey->setColorEffect({0, -1});
    root->addChild(grey);
    auto hidden = std::make_shared<Image>(tex);
    hidden->setVisible(false);
    root->addChild(hidden);
    DrawList list;
    // The root matrix doubles everything, which shows whether clip rectangles are transformed
    // along with the images.
    Painter p(list, Matrix(2, 0, 0, 2, 0, 0), 100, 100);
    p.drawObject(*root);
    // 3 images in one run; the clipped one; the bright one (same run as nothing) plus its
    // additive white pass; the grey copy.
    ASSERT_EQ(list.commands.size(), 5u);
    // Three images of six indices each share texture, blend mode and clip, so they form one
    // command.
    EXPECT_EQ(list.commands[0].indexCount, 18u);
    EXPECT_EQ(list.commands[1].clip, 0);
    EXPECT_EQ(list.clips[0].w, 10); // scaled by the root matrix
    // The brightened image has the same texture as the first run but cannot join it: the clipped
    // image is drawn between them, and the drawing order must hold.
    EXPECT_EQ(list.commands[2].texture, tex->native());
    EXPECT_EQ(list.commands[3].blend, BlendMode::Add);
    EXPECT_EQ(list.commands[3].texture, tex->native()->whiteCopy());
    EXPECT_EQ(list.commands[4].texture, tex->native()->greyCopy());
    // A clip that leaves nothing draws nothing.
    clipped->setClipRect(Rectangle(500, 500, 5, 5));
    // reset() empties the list, so the counts below belong to the second drawing alone.
    p.reset(Matrix(), 100, 100);
    p.drawObject(*root);
    EXPECT_EQ(list.clips.size(), 0u);
}

TEST(TextField, LayoutAlignmentWrapAndAutoScale)
{
    // The registry is shared by all tests in the process, so the name is taken out again at the
    // end.
    FontRegistry::registerTtf("test-sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto tf = std::make_shared<TextField>(200, 100, "Hello", "test-sans", 20, 0x000000);
    Rectangle centred = tf->textBounds();
    EXPECT_GT(centred.width, 30);
    // Text is centred both ways by default, so the middle of its box is the middle of the 200 x
    // 100 field.
    EXPECT_NEAR(centred.x + centred.width / 2, 100, 1);
    EXPECT_NEAR(centred.y + centred.height / 2, 50, 1);
    tf->setHAlign("left");
    tf->setVAlign("top");
    EXPECT_FLOAT_EQ(tf->textBounds().x, 0);
    EXPECT_FLOAT_EQ(tf->textBounds().y, 0);
    tf->setHAlign("right");
    tf->setVAlign("bottom");
    EXPECT_NEAR(tf->textBounds().right(), 200, 0.5);
    EXPECT_NEAR(tf->textBounds().bottom(), 100, 0.5);
    tf->setHAlign("sideways"); // unknown names change nothing
    EXPECT_EQ(tf->hAlign(), TextField::HAlign::Right);

    tf->setText("one two three four five six seven eight");
    EXPECT_GT(tf->numLines(), 1);
    EXPECT_LE(tf->textBounds().width, 200);
    tf->setWordWrap(false);
    EXPECT_EQ(tf->numLines(), 1);

    tf->setWordWrap(true);
    // At size 20 the wrapped lines do not fit into 24 pixels, so auto-scaling has to lower the
    // size used for layout while the text stays the same.
    tf->setHeight(24);
    tf->setAutoScale(true);
    EXPECT_LT(tf->effectiveFontSize(), 20); // shrunk until it fits
    EXPECT_LE(tf->textBounds().height, 24);

    // The box starts smaller than its text, so growth in both directions shows that the size
    // follows the content.
    auto sized = std::make_shared<TextField>(10, 10, "grow", "test-sans", 20);
    sized->setAutoSize(TextField::AutoSize::Both);
    EXPECT_GT(sized->width(), 10);
    EXPECT_GT(sized->height(), 10);
    FontRegistry::unregister("test-sans");
}

// A panel sliding up from below the screen: a label makes its picture in the frame it comes into
// view, never while it is out of sight, and is never drawn without it. Out of a clip counts as
// out of sight; a flattened part records everything, since its list is replayed anywhere.
TEST(TextField, ALabelMakesItsPictureAsItComesIntoView)
{
    FontRegistry::registerTtf("test-sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    auto panel = std::make_shared<Sprite>();
    std::vector<spTextField> labels;
    for (int i = 0; i < 3; ++i) {
        auto tf = std::make_shared<TextField>(160, 30, "Label " + std::to_string(i), "test-sans", 18, 0xFFFFFF);
        tf->setPosition(20, 10 + 50.0f * i);
        if (i == 1)
            tf->setFilters({TextFilter::glow(0x3070E0, 1, 6, 4)});
        panel->addChild(tf);
        labels.push_back(tf);
    }
    const int W = 200, H = 150;
    DrawList list;
    Painter painter(list, Matrix(), W, H);
    // Once made, a picture is kept, so this records whether a label has been in sight at this or
    // an earlier position.
    bool seen[3] = {false, false, false};
    // The labels sit at 10, 60 and 110 in the panel and the screen ends at 150. None shows at 200
    // or 152, the first does at 120, the second joins at 70 and the third at 0.
    for (float y : {200.0f, 152.0f, 120.0f, 70.0f, 0.0f}) {
        panel->setY(y);
        painter.reset(Matrix(), W, H);
        painter.drawObject(*panel);
        for (int i = 0; i < 3; ++i) {
            // The glow reaches 5 pixels beyond the box (a blur of 6 and one for rounding).
            const float pad = i == 1 ? 5 : 0, top = y + labels[i]->y() - pad, bottom = top + 30 + 2 * pad;
            // The margin of one pixel beyond the top and bottom edges still counts as in sight.
            const bool inSight = top < H + 1 && bottom > -1;
            // Follows a command through its first index to its first vertex and asks whether that
            // lies within the label's band. Commands without a texture, or with one no wider than
            // 20 pixels, are left out.
            const bool drawn = std::any_of(list.commands.begin(), list.commands.end(), [&](const DrawCommand& c) {
                return c.texture && c.texture->width() > 20 && list.vertices[list.indices[c.firstIndex]].y >= top - 1 &&
                       list.vertices[list.indices[c.firstIndex]].y < bottom;
            });
            seen[i] = seen[i] || inSight;
            EXPECT_EQ(labels[i]->hasPicture(), seen[i]) << "label " << i << " at " << y;
            EXPECT_EQ(drawn, inSight) << "label " << i << " at " << y;
        }
        if (y == 200) {
            EXPECT_TRUE(list.commands.empty()) << "nothing of the panel is drawn below the screen";
        }
    }

    auto clipped = std::make_shared<Sprite>();
    clipped->setClipRect(Rectangle(0, 0, 100, 40));
    auto hidden = std::make_shared<TextField>(80, 20, "Hidden", "test-sans", 14, 0xFFFFFF);
    hidden->setPosition(10, 60); // below the clip
    clipped->addChild(hidden);
    auto flat = std::make_shared<Sprite>();
    auto recorded = std::make_shared<TextField>(80, 20, "Recorded", "test-sans", 14, 0xFFFFFF);
    // The sprite's move puts it at (10, 30), on the screen, though its own coordinates alone would
    // have it skipped.
    recorded->setPosition(-50, -30); // outside the target in its own space, drawn through the sprite's move
    flat->addChild(recorded);
    flat->setPosition(60, 60);
    flat->flatten();
    painter.reset(Matrix(), W, H);
    painter.drawObject(*clipped);
    painter.drawObject(*flat);
    EXPECT_FALSE(hidden->hasPicture());
    EXPECT_TRUE(recorded->hasPicture());
    FontRegistry::unregister("test-sans");
}

TEST(TextField, MeasuresByEstimateWithoutFonts)
{
    // With no font registered the name cannot be resolved, and the width has to come from an
    // estimate per character.
    FontRegistry::clear();
    auto tf = std::make_shared<TextField>(100, 40, "abcd", "nothing", 10);
    EXPECT_NEAR(tf->textBounds().width, 22, 0.01); // 4 x 0.55 x 10
    DrawList list;
    Painter p(list, Matrix(), 100, 100);
    p.drawObject(*tf); // nothing to draw, no crash
    EXPECT_TRUE(list.commands.empty());
}

TEST(TextField, BitmapFontGlyphsAreTintedQuads)
{
    // The font's own size is 20 and the field below asks for 40, so offsets, advances and the
    // kerning of the pair are all doubled.
    const char* fnt = R"(<font><info face="digits" size="20"/><common lineHeight="24" base="18"/>
      <chars><char id="49" x="0" y="0" width="8" height="16" xoffset="1" yoffset="2" xadvance="10"/>
             <char id="50" x="8" y="0" width="8" height="16" xoffset="0" yoffset="2" xadvance="10"/></chars>
      <kernings><kerning first="49" second="50" amount="-2"/></kernings></font>)";
    FontRegistry::registerBitmapFont("digits", std::make_shared<BitmapFont>(blank(32, 32), fnt));
    auto tf = std::make_shared<TextField>(100, 24, "12", "digits", 40, 0xFF0000);
    tf->setHAlign("left");
    EXPECT_FLOAT_EQ(tf->textBounds().width, 36); // (10 - 2 + 10) x 2
    DrawList list;
    Painter p(list, Matrix(), 200, 200);
    p.drawObject(*tf);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.vertices.size(), 8u);
    // The glyph texture is white, so the red of the text colour has to arrive in the vertices.
    EXPECT_EQ(list.vertices[0].r, 255);
    EXPECT_EQ(list.vertices[0].g, 0);
    EXPECT_FLOAT_EQ(list.vertices[0].x, 2);   // xoffset scaled
    EXPECT_FLOAT_EQ(list.vertices[4].x, 16);  // advance 20, kerning -4
    FontRegistry::unregister("digits");
}

TEST(Painter, DesaturationGreysTintsAndDarkeningScalesThem)
{
    auto img = std::make_shared<Image>(blank(4, 4));
    img->setColor(0xFF0000);
    img->setColorEffect({0, -1});
    DrawList list;
    Painter p(list, Matrix(), 10, 10);
    p.drawObject(*img);
    ASSERT_EQ(list.commands.size(), 1u); // fully grey: the grey copy only
    const Vertex& v = list.vertices[0];
    EXPECT_EQ(v.r, v.g);
    EXPECT_EQ(v.g, v.b);
    // Grey takes 77/256 of the red: 255 * 77 / 256 is about 76.7.
    EXPECT_NEAR(v.r, 77, 1);
    img->setColorEffect({-0.5f, 0});
    p.reset(Matrix(), 10, 10);
    p.drawObject(*img);
    // Darkening by half scales the red to 255 * 0.5 = 127.5 and leaves the alpha untouched.
    EXPECT_NEAR(list.vertices[0].r, 128, 1);
    EXPECT_EQ(list.vertices[0].a, 255);
}

// A big atlas's grey and white copies are made only over the rows drawn (with a row either side
// for smoothing), band by band as later draws need more, and always match the original there.
TEST(Painter, EffectCopiesOfAnAtlasAreMadeForTheRowsDrawn)
{
    constexpr int W = 4, H = 1024;
    auto backend = std::make_shared<KeepingRenderer>();
    // Must be set before the atlas is created, so that its upload and those of its copies go
    // through the recording backend.
    Renderer::setCurrent(backend);
    std::vector<uint32_t> px(W * H);
    // The multiplier is odd, so all 4096 pixels get different colours within 24 bits, and a row
    // copied to the wrong place cannot match by chance.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFFu);
    auto atlas = Texture::fromPixels(W, H, px);
    // Repeats the conversion in plain integers as a reference. The weights add up to 256, so white
    // stays 255 after the shift by 8, and alpha is carried over.
    auto greyOf = [](uint32_t p) {
        uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255, l = (r * 77 + g * 151 + b * 28) >> 8;
        return (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
    };
    // The image shows a region of the atlas, but the effect copy belongs to the atlas's native
    // texture. It therefore outlives the image and list made here, and later calls add to it.
    auto draw = [&](float top, float rows, ColorEffect effect) {
        auto img = std::make_shared<Image>(Texture::fromTexture(atlas, Rectangle(0, top, W, rows)));
        img->setColorEffect(effect);
        DrawList list;
        Painter p(list, Matrix(), 100, 100);
        p.drawObject(*img);
    };
    // The end row is not included. at() throws when the backend holds nothing for the copy, so a
    // copy that was not created cannot pass as a match.
    auto rowsMatch = [&](NativeTexture* copy, int from, int to, auto pixel) {
        const std::vector<uint32_t>& drawn = backend->kept.at(copy->handle());
        for (int i = from * W; i < to * W; ++i)
            if (drawn[static_cast<size_t>(i)] != pixel(px[static_cast<size_t>(i)]))
                return false;
        return true;
    };
    auto rowsBlank = [&](NativeTexture* copy, int from, int to) {
        const std::vector<uint32_t>& drawn = backend->kept.at(copy->handle());
        return std::all_of(drawn.begin() + from * W, drawn.begin() + to * W, [](uint32_t p) { return p == 0; });
    };
    draw(500, 20, {0, -1});
    // Half of 1024 rows is row 512, inside the rows 500 to 519 just drawn, so the call merely
    // fetches the existing copy.
    NativeTexture* grey = atlas->native()->greyCopy(0.5f, 0.5f); // made already: no new band
    // Rows 500 to 519 were drawn, and one neighbour on either side makes 499 to 520.
    EXPECT_TRUE(rowsMatch(grey, 499, 521, greyOf)) << "the rows drawn and their neighbours";
    EXPECT_TRUE(rowsBlank(grey, 0, 448)) << "far rows wait until drawn";
    // A partial desaturation draws from the same grey copy as a full one.
    draw(0, 10, {0, -0.5f});
    EXPECT_EQ(atlas->native()->greyCopy(0.5f, 0.5f), grey) << "one copy, filled further";
    EXPECT_TRUE(rowsMatch(grey, 0, 11, greyOf));
    EXPECT_TRUE(rowsMatch(grey, 499, 521, greyOf));
    // A band edge: the row past it is made too.
    draw(896, 63, {0, -1});
    EXPECT_TRUE(rowsMatch(grey, 895, 960, greyOf));
    EXPECT_TRUE(rowsMatch(atlas->native()->greyCopy(), 0, H, greyOf)) << "the whole copy when asked for";
    draw(100, 5, {0.5f, 0});
    // The white copy keeps alpha and sets the colour to white. A tenth of 1024 is row 102, within
    // the 100 to 104 just drawn.
    EXPECT_TRUE(rowsMatch(atlas->native()->whiteCopy(0.1f, 0.1f), 99, 106,
                          [](uint32_t p) { return (p & 0xFF000000u) | 0x00FFFFFFu; }));
    EXPECT_TRUE(rowsBlank(atlas->native()->whiteCopy(0.1f, 0.1f), 0, 64));
    EXPECT_TRUE(grey->pixels().empty()) << "the copy's rows live in the backend only";
    // The atlas goes first, while the backend that made its handles is still the current one.
    atlas.reset();
    Renderer::setCurrent(nullptr);
}

TEST(Painter, FlattenedContainerReplaysItsFrozenBatch)
{
    auto tex = blank(8, 8);
    auto frame = std::make_shared<Sprite>();
    for (int i = 0; i < 4; ++i) {
        auto img = std::make_shared<Image>(tex);
        img->setPosition(i * 8.0f, 0);
        // Different turns make each child's vertices depend on its own matrix, so a batch that
        // lost one would not match.
        img->setRotation(i * 0.2f);
        frame->addChild(img);
    }
    frame->setPosition(50, 20);
    frame->setScale(2);
    DrawList live, frozen;
    Painter a(live, Matrix(), 500, 500);
    a.drawObject(*frame);
    frame->flatten();
    Painter b(frozen, Matrix(), 500, 500);
    b.drawObject(*frame);
    // The live list comes from the ordinary drawing, so it is the reference the frozen batch must
    // reproduce, moved and scaled by the container.
    ASSERT_EQ(frozen.vertices.size(), live.vertices.size());
    for (size_t i = 0; i < live.vertices.size(); ++i) {
        EXPECT_NEAR(frozen.vertices[i].x, live.vertices[i].x, 1e-3);
        EXPECT_NEAR(frozen.vertices[i].y, live.vertices[i].y, 1e-3);
    }
    EXPECT_EQ(frozen.indices, live.indices);
    // Frozen: a child's change shows only after flattening again; the container still moves.
    frame->getChildAt(0)->setX(100);
    frame->setX(60);
    b.reset(Matrix(), 500, 500);
    b.drawObject(*frame);
    // The container moved from 50 to 60 and the vertex moved by 10 with it; the child's own move
    // to 100 does not show yet.
    EXPECT_NEAR(frozen.vertices[0].x, live.vertices[0].x + 10, 1e-3);
    frame->flatten();
    b.reset(Matrix(), 500, 500);
    b.drawObject(*frame);
    // Now the child's 100 counts, doubled by the container's scale, on top of the container's 60.
    // The first child is not rotated, so its first vertex lies exactly at its position.
    EXPECT_NEAR(frozen.vertices[0].x, 60 + 200, 1e-3);
}
