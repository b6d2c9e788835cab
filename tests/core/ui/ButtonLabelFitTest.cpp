#include "core/ui/Button.h"
#include "platform/app/NativeStage.h"
#include "platform/display/FontRegistry.h"
#include "platform/value/Json.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

namespace {

const std::string sourceDir = WORDGAME_SOURCE_DIR;
const std::string assetsDir = std::string(WORDGAME_BINARY_DIR) + "/assets/";

platform::Value readJson(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return platform::parseJson(ss.str());
}

// Every label style of a button in the packaged layout, once per distinct box and font.
void collectLabelStyles(const platform::Value& node, const std::string& path, std::vector<std::pair<std::string, platform::Value>>& out,
                        std::set<std::tuple<std::string, int, int, int>>& seen)
{
    if (!node.isObject())
        return;
    for (const std::string& key : node.keys()) {
        const platform::Value child = node.get(key);
        const std::string here = path.empty() ? key : path + "." + key;
        if (key == "label" && child.isObject() && child.has("width") && child.has("size")) {
            auto id = std::make_tuple(child.get("font").toString(), child.get("size").toInt32(), child.get("width").toInt32(),
                                      child.get("height").toInt32());
            if ((path.find("Button") != std::string::npos || path.find("Tab") != std::string::npos) && seen.insert(id).second)
                out.emplace_back(here, child);
        } else {
            collectLabelStyles(child, here, out, seen);
        }
    }
}

} // namespace

// Each button text of each language, in each button label box of the layout, with the packaged
// fonts: it may shrink, and wrap between words, but never cut a word or leave its box.
TEST(ButtonLabelFit, EveryButtonTextOfEveryLanguageFitsEveryLabelBoxWithoutCuttingAWord)
{
    platform::LaunchOptions opts;
    opts.headless = true;
    platform::NativeStage native(opts);
    platform::FontRegistry::registerTtf("Merge Pro", assetsDir + "fonts/MergePro.ttf");
    platform::FontRegistry::registerTtf("Merge Pro Bold", assetsDir + "fonts/MergePro-Bold.ttf");

    std::vector<std::pair<std::string, platform::Value>> styles;
    std::set<std::tuple<std::string, int, int, int>> seen;
    collectLabelStyles(readJson(sourceDir + "/data/gamedata/LAYOUT.json"), "", styles, seen);
    ASSERT_FALSE(styles.empty());

    const platform::Value locales = readJson(sourceDir + "/data/gamedata/LOCALES.json");
    ASSERT_EQ(locales.length(), 10u);
    int checked = 0;
    for (size_t l = 0; l < locales.length(); ++l) {
        const std::string lang = locales.get(l).get("id").toString();
        const platform::Value keys = locales.get(l).get("keys");
        for (const std::string& key : keys.keys()) {
            if (key.rfind("button_", 0) != 0)
                continue;
            const std::string text = keys.get(key).toString();
            for (const auto& [where, style] : styles) {
                auto b = core::Button::createButton(nullptr, nullptr, text, core::LabelStyle(style));
                const platform::spTextField& f = b->labelField();
                ASSERT_TRUE(f) << where;
                const float w = static_cast<float>(style.get("width").toNumber());
                const float h = static_cast<float>(style.get("height").toNumber());
                const std::string what = lang + " " + key + " \"" + text + "\" in " + where;
                EXPECT_FALSE(f->brokeWord()) << what << ": a word is cut";
                const platform::Rectangle r = f->textBounds();
                EXPECT_GE(r.x, -0.5f) << what;
                EXPECT_GE(r.y, -0.5f) << what;
                EXPECT_LE(r.x + r.width, w + 0.5f) << what << ": too wide";
                EXPECT_LE(r.y + r.height, h + 0.5f) << what << ": too tall";
                // Still readable: never below half its size.
                EXPECT_GE(f->effectiveFontSize(), style.get("size").toNumber() / 2) << what;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 100);
    platform::FontRegistry::unregister("Merge Pro");
    platform::FontRegistry::unregister("Merge Pro Bold");
}

// The fault seen on the start screen: a long single word used to break in two ("Verbind / en").
TEST(ButtonLabelFit, AWordTooWideForItsBoxShrinksInsteadOfBreaking)
{
    platform::LaunchOptions opts;
    opts.headless = true;
    platform::NativeStage native(opts);
    platform::FontRegistry::registerTtf("Merge Pro Bold", assetsDir + "fonts/MergePro-Bold.ttf");
    platform::Value style = platform::parseJson(
        R"({"font": "Merge Pro Bold", "size": 44, "width": 150, "height": 100, "hAlign": "center", "vAlign": "center"})");
    auto b = core::Button::createButton(nullptr, nullptr, "Verbinden", core::LabelStyle(style));
    const platform::spTextField& f = b->labelField();
    EXPECT_FALSE(f->brokeWord());
    EXPECT_EQ(f->numLines(), 1);
    EXPECT_LT(f->effectiveFontSize(), 44);
    EXPECT_LE(f->textBounds().width, 150.5f);
    // Two words that do not fit one line wrap between them at full size.
    b->setLabel("Ab Cd");
    platform::Value narrow = platform::parseJson(
        R"({"font": "Merge Pro Bold", "size": 44, "width": 80, "height": 120, "hAlign": "center", "vAlign": "center"})");
    b->setUpLabelStyle(core::LabelStyle(narrow));
    EXPECT_EQ(b->labelField()->numLines(), 2);
    EXPECT_FALSE(b->labelField()->brokeWord());
    platform::FontRegistry::unregister("Merge Pro Bold");
}

// The fault seen in German on the friends picker: "Alle auswählen" wrapped into two lines that
// filled the whole button. A label that fits one line somewhat smaller stays on one line; one
// that would have to get much smaller wraps between its words.
TEST(ButtonLabelFit, ALabelStaysOnOneLineUnlessThatMakesItMuchSmaller)
{
    platform::LaunchOptions opts;
    opts.headless = true;
    platform::NativeStage native(opts);
    platform::FontRegistry::registerTtf("Merge Pro Bold", assetsDir + "fonts/MergePro-Bold.ttf");
    const platform::Value box = platform::parseJson(
        R"({"font": "Merge Pro Bold", "size": 34, "width": 200, "height": 70, "hAlign": "center", "vAlign": "center"})");
    struct Case {
        const char* label;
        bool oneLine;
    };
    for (const Case& c : {Case{"Alle auswählen", true}, Case{"Alle einladen", true}, Case{"Play", true},
                          Case{"Einladungen an alle Freunde senden", false}}) {
        auto b = core::Button::createButton(nullptr, nullptr, c.label, core::LabelStyle(box));
        const platform::spTextField& f = b->labelField();
        EXPECT_EQ(f->numLines() == 1, c.oneLine) << c.label;
        if (c.oneLine) {
            EXPECT_GE(f->effectiveFontSize(), 34 * core::Button::MIN_ONE_LINE_SCALE - 1) << c.label;
        }
        EXPECT_LE(f->textBounds().width, 200.5f) << c.label;
        EXPECT_LE(f->textBounds().height, 70.5f) << c.label;
        EXPECT_FALSE(f->brokeWord()) << c.label;
    }
    platform::FontRegistry::unregister("Merge Pro Bold");
}
