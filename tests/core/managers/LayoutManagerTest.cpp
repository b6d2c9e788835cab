/*
 * Checks how layout data, a tree of nested objects, reaches display objects. LayoutManager is
 * called through static functions and reads the tree from the installed LayoutSettings, so a test
 * installs settings before it asks for anything. A dotted path leads to an entry, which can be
 * read as a raw value, point, rectangle or TextStyle, or be applied straight to an object.
 * TextStyle is also tested alone: building it from objects, and putting it onto a text field with
 * its filters.
 */
#include "core/ui/LayoutSettings.h"
#include "core/managers/LayoutManager.h"
#include "core/utils/TextStyle.h"
#include "core/ValueBuilders.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/Image.h"
#include "platform/display/Scale9Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <gtest/gtest.h>

using core::LayoutManager;
using core::LayoutSettings;
using core::TextStyle;
using platform::Value;

namespace {

// Installs a small layout tree for each test. A test may change it through tree.value(), and
// LayoutManager sees the change at the next call.
struct LayoutFixture : ::testing::Test {
    LayoutSettings::Installed tree;

    void SetUp() override
    {
        tree.value().layoutData = obj({
            {"ToolTip", obj({{"txtBody", obj({{"x", 4}, {"y", 6}, {"width", 200}, {"height", 50}, {"size", 18},
                                              {"color", 0xFF0000}, {"font", "Arial"}})}})},
            {"MapScreen", obj({{"coinsBar", obj({{"x", 900}, {"y", 10}})}})},
            {"MapScreen_Portrait", obj({{"coinsBar", obj({{"x", 600}, {"y", 20}})}})},
            {"TutorialPanel", obj({{"skipButton", obj({{"buttonOffset", obj({{"x", 3}, {"y", -2}})}})}})},
            {"PayTableItem", obj({{"symbolsGroup", obj({{"gap", 12}})}})},
        });
    }
};

// Makes a plain white texture; the tests use only its size, so the pixels just have to number w *
// h.
std::shared_ptr<platform::Texture> texture(int w, int h)
{
    return platform::Texture::fromPixels(w, h, std::vector<uint32_t>(w * h, 0xFFFFFFFF));
}

} // namespace

TEST(TextStyle, BuildsFromObjectsByFieldNamesAndTypes)
{
    // Fields that are not given keep their defaults, and names the style does not know are
    // dropped.
    TextStyle a(obj({{"size", 20}, {"foo", 1}}));
    EXPECT_EQ(a.size, 20);
    EXPECT_EQ(a.font, "Times New Roman");
    EXPECT_EQ(a.hAlign, "center");
    EXPECT_FALSE(a.toObject().has("foo"));
    // toObject writes the whole style, defaults included, so a field added to or removed from it
    // changes this count.
    EXPECT_EQ(a.toObject().keys().size(), 31u);

    // The first object wins over the second: color comes from the first, while bold, given only in
    // the second, still gets through.
    TextStyle b(obj({{"color", 0xFF0000}}), obj({{"color", 0x00FF00}, {"bold", true}}));
    EXPECT_EQ(b.color, 0xFF0000u);
    EXPECT_TRUE(b.bold);

    // Values are converted to the type of the field: 120.7 is cut to 120 and "3" becomes 3. A
    // field that is present replaces the default even when it holds nothing, so a null font gives
    // "" and an empty size gives 0, not the default size.
    TextStyle c(obj({{"width", 120.7}, {"glowQuality", "3"}, {"font", Value::null()}, {"size", ""},
                     {"offsets", obj({{"x", 5}, {"y", -3}})}}));
    EXPECT_EQ(c.width, 120);
    EXPECT_EQ(c.glowQuality, 3);
    EXPECT_EQ(c.font, "");
    EXPECT_EQ(c.size, 0);
    ASSERT_TRUE(c.offsets);
    EXPECT_EQ(c.offsets->y, -3);

    // A copy through toObject is the same style.
    TextStyle d(c.toObject());
    EXPECT_EQ(d.toObject(), c.toObject());
}

TEST(TextStyle, AppliesOntoATextField)
{
    platform::TextField field(10, 10);
    // Set beforehand to something other than the style's default "center", so that the check below
    // can tell whether an empty hAlign leaves the field alone.
    field.setHAlign(platform::TextField::HAlign::Left);
    TextStyle s(obj({{"x", 10}, {"y", 10}, {"width", 100}, {"height", 30}, {"hAlign", ""}, {"size", 22},
                     {"offsets", obj({{"x", 5}, {"y", -3}})}, {"bold", true}}));
    TextStyle::applyStyle(field, s);
    // Offsets are added to the position: 10 + 5 = 15 across and 10 - 3 = 7 down.
    EXPECT_EQ(field.x(), 15);
    EXPECT_EQ(field.y(), 7);
    EXPECT_EQ(field.width(), 100);
    EXPECT_EQ(field.height(), 30);
    EXPECT_EQ(field.fontSize(), 22);
    EXPECT_TRUE(field.bold());
    EXPECT_EQ(field.hAlign(), platform::TextField::HAlign::Left); // empty hAlign keeps the field's
    EXPECT_TRUE(field.filters().empty());
}

TEST(TextStyle, EffectsOnlyForSystemFontsGlowFirst)
{
    // The registry is shared by the whole process, so the font is taken out again at the end of
    // the test.
    platform::FontRegistry::registerBitmapFont("TestBitmapFont", std::make_shared<platform::BitmapFont>(
        texture(8, 8), R"(<font><info face="T" size="8"/><common lineHeight="8" base="6"/><chars/></font>)"));
    struct Case {
        const char* font;
        double glow, shadow;
        std::vector<platform::TextFilter::Kind> kinds;
    };
    using K = platform::TextFilter::Kind;
    // The same glow strength of 2 gives a filter for "Arial" but none for the registered bitmap
    // font. With both effects on, the order of the filters matters too, glow before shadow.
    const std::vector<Case> cases = {
        {"TestBitmapFont", 2, 0, {}},
        {"Arial", 2, 0, {K::Glow}},
        {"Arial", 0, 1, {K::DropShadow}},
        {"Arial", 2, 1, {K::Glow, K::DropShadow}},
    };
    for (const auto& c : cases) {
        platform::TextField field(10, 10);
        TextStyle::applyStyle(field, TextStyle(obj({{"font", c.font}, {"glowStrength", c.glow},
                                                    {"shadowStrength", c.shadow}})));
        std::vector<K> kinds;
        for (const auto& f : field.filters())
            kinds.push_back(f.kind);
        EXPECT_EQ(kinds, c.kinds) << c.font << " " << c.glow << " " << c.shadow;
        // A later style without effects keeps them.
        TextStyle::applyStyle(field, TextStyle(obj({{"font", "Arial"}})));
        EXPECT_EQ(field.filters().size(), c.kinds.size());
    }
    platform::FontRegistry::unregister("TestBitmapFont");
}

TEST_F(LayoutFixture, AsksByDottedPaths)
{
    struct Case {
        const char* path;
        Value expected;
    };
    // The portrait entry is a separate name in the tree and is found only when the path spells it
    // out. A path that goes on past a plain number, as in "gap.deeper", gives undefined, just like
    // an unknown name.
    const std::vector<Case> cases = {
        {"PayTableItem.symbolsGroup.gap", 12},
        {"TutorialPanel.skipButton.buttonOffset.x", 3},
        {"MapScreen_Portrait.coinsBar.x", 600},
        {"MapScreen.coinsBar.x", 900},
        {"MapScreen.nothing.x", Value()},
        {"PayTableItem.symbolsGroup.gap.deeper", Value()},
        {"Nobody", Value()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutManager::ask(c.path), c.expected) << c.path;
    // An empty path gives the root of the tree itself, not a copy.
    EXPECT_TRUE(LayoutManager::ask("").identical(LayoutManager::LAYOUT_DATA()));
    EXPECT_TRUE(LayoutManager::ask("ToolTip.").identical(LayoutManager::ask("ToolTip")));
    // An empty step ends the walk where it stands, so "ToolTip..txtBody" yields ToolTip and never
    // gets to txtBody.
    EXPECT_TRUE(LayoutManager::ask("ToolTip..txtBody").identical(LayoutManager::ask("ToolTip")));

    // Without any layout data a lookup still works and simply finds nothing.
    tree.value().layoutData = Value();
    EXPECT_TRUE(LayoutManager::ask("ToolTip").isUndefined());
    EXPECT_FALSE(LayoutManager::askPoint("ToolTip.txtBody"));
}

TEST_F(LayoutFixture, PointsRectanglesAndStyles)
{
    auto r = LayoutManager::askRectangle("ToolTip.txtBody");
    // Stops the test here when nothing was found, because the next line dereferences the result.
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, platform::Rectangle(4, 6, 200, 50));
    EXPECT_EQ(*LayoutManager::askPoint("MapScreen_Portrait.coinsBar"), platform::Point(600, 20));
    EXPECT_FALSE(LayoutManager::askRectangle("ToolTip.none"));

    // The entry serves as geometry and style at once; the layout entry wins over defaults.
    TextStyle s = LayoutManager::askStyle("ToolTip.txtBody", obj({{"size", 10}, {"bold", true}}));
    EXPECT_EQ(s.size, 18);
    EXPECT_TRUE(s.bold);
    EXPECT_EQ(s.font, "Arial");
    EXPECT_EQ(s.width, 200);
    // With no entry in the tree the style is built from the given defaults alone, and the size of
    // 12 is TextStyle's own.
    TextStyle missing = LayoutManager::askStyle("ToolTip.none", obj({{"width", 200}}));
    EXPECT_EQ(missing.width, 200);
    EXPECT_EQ(missing.size, 12);
}

TEST_F(LayoutFixture, ApplyScalesOrSizes)
{
    auto img = std::make_shared<platform::Image>(texture(30, 10));
    // When an entry has both a scale and a width, an ordinary image takes the scale.
    LayoutManager::apply(img.get(), obj({{"scaleX", 2}, {"width", 50}}));
    EXPECT_FLOAT_EQ(img->scaleX(), 2);

    auto slice = std::make_shared<platform::Scale9Image>(texture(30, 30), platform::Rectangle(10, 10, 10, 10));
    // A Scale9Image does the opposite with the same entry: it takes the width of 50 and its scale
    // stays 1.
    LayoutManager::apply(slice.get(), obj({{"scaleX", 2}, {"width", 50}}));
    EXPECT_FLOAT_EQ(slice->scaleX(), 1);
    EXPECT_FLOAT_EQ(slice->width(), 50);

    auto q = std::make_shared<platform::Image>(texture(20, 20));
    // Zero is a real value and is applied, as alpha shows, while an empty string counts as not
    // given and leaves scaleY at 1.
    LayoutManager::apply(q.get(), obj({{"x", 0}, {"y", 7}, {"alpha", 0}, {"rotation", 0.5}, {"scaleY", ""}}));
    EXPECT_EQ(q->x(), 0);
    EXPECT_EQ(q->y(), 7);
    EXPECT_EQ(q->alpha(), 0);
    EXPECT_FLOAT_EQ(q->rotation(), 0.5f);
    EXPECT_FLOAT_EQ(q->scaleY(), 1);

    // A null target and a path that leads nowhere are both accepted and change nothing.
    LayoutManager::apply(nullptr, obj({{"x", 1}}));
    LayoutManager::apply(q.get(), "Nobody.here");
    EXPECT_EQ(q->y(), 7);
}

TEST_F(LayoutFixture, PositionAddsOffsetOnlyWithAnEntry)
{
    auto s = std::make_shared<platform::Sprite>();
    s->setPosition(1, 2);
    // The path finds no entry, so the offset is not added either and the sprite stays at 1, 2.
    LayoutManager::position(s.get(), "Nobody.here", platform::Point(5, 5));
    EXPECT_EQ(s->x(), 1);
    EXPECT_EQ(s->y(), 2);
    // The entry gives only y, which becomes 40 + 5 = 45. For x the offset is added to the sprite's
    // current position, 1 + 5 = 6.
    LayoutManager::position(s.get(), obj({{"y", 40}}), platform::Point(5, 5));
    EXPECT_EQ(s->x(), 6);
    EXPECT_EQ(s->y(), 45);
    LayoutManager::position(s.get(), "MapScreen.coinsBar");
    EXPECT_EQ(s->x(), 900);
}

TEST_F(LayoutFixture, PortraitDesignSizeIsMadeOnce)
{
    // Installed on top of the fixture's settings, so this test starts with a design size of 0, 0.
    LayoutSettings::Installed layout;
    EXPECT_EQ(LayoutManager::getDefaultLayoutSize(true), platform::Point(0, 0));
    layout.value().designSize = platform::Point(1024, 768);
    // The argument is true for landscape. Portrait is the design size with its sides swapped, 1024
    // x 768 giving 768 x 1024.
    EXPECT_EQ(LayoutManager::getDefaultLayoutSize(false), platform::Point(768, 1024));
    layout.value().designSize = platform::Point(2000, 1000);
    // The portrait size is kept from the first time it was worked out, so a later design size does
    // not reach it, while the landscape answer follows the settings.
    EXPECT_EQ(LayoutManager::getDefaultLayoutSize(false), platform::Point(768, 1024));
    EXPECT_EQ(LayoutManager::getDefaultLayoutSize(true), platform::Point(2000, 1000));
}
