/*
 * Checks how LangManager turns a key into text: the current locale picks the bundle, patterns and
 * %n are replaced, numbered placeholders are filled, and the key itself comes back when there is
 * nothing to show. Texts enter as a list of locale entries, as a plain object for the current
 * locale, or from a JSON file, and getLang then reads them. The locale has to be set before a
 * lookup can find a text. Tests that need just one English bundle get their manager from
 * englishWith.
 */
#include "core/managers/LangManager.h"
#include "core/ValueBuilders.h"
#include "support/TestDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using core::LangManager;
using platform::Value;

namespace {

// Loading fills the "en" bundle and setLocale makes it the one getLang reads, so the manager comes
// back ready for lookups.
LangManager englishWith(std::initializer_list<std::pair<const char*, Value>> texts)
{
    LangManager m;
    m.loadLangObjects(list({obj({{"id", "en"}, {"keys", obj(texts)}})}));
    m.setLocale("en");
    return m;
}

} // namespace

TEST(LangManager, FillsMarksAndPlaceholders)
{
    struct Case {
        const char* text;
        LangManager::Args args;
        const char* expected;
    };
    // A mark that cannot be filled stays as written: "%1" with one argument, or a percent sign at
    // the end. In "%%0" the first sign is plain text and only "%0" is replaced, giving "%a". Null
    // and undefined both print as "null".
    const std::vector<Case> cases = {
        {"Level %0", {Value(12)}, "Level 12"},
        {"A%nB", {}, "A\nB"},
        {"%0 and %1", {Value("x")}, "x and %1"},
        {"%0 is null", {Value::null()}, "null is null"},
        {"%0 is null", {Value()}, "null is null"},
        {"ratio %0", {Value(1.5)}, "ratio 1.5"},
        {"items %0", {list({1, 2, 3})}, "items 1,2,3"},
        {"100%", {Value(1)}, "100%"},
        {"%%0", {Value("a")}, "%a"},
        {"%0%0", {Value("a")}, "aa"},
        // Text put in for a placeholder is not searched again.
        {"%1 then %0", {Value("first"), Value("has %0 and %n")}, "has %0 and %n then first"},
    };
    for (const auto& c : cases) {
        auto m = englishWith({{"k", c.text}});
        EXPECT_EQ(m.getLang("k", c.args), c.expected) << c.text;
    }
}

TEST(LangManager, HigherNumbersTakeTheirPlaceBeforeLowerOnes)
{
    LangManager::Args args;
    // Eleven arguments, a0 to a10, make index 10 exist, so "%10" is a placeholder of its own here.
    for (int i = 0; i < 11; ++i)
        args.push_back(Value("a" + std::to_string(i)));
    auto m = englishWith({{"k", "%10|%1|%0"}});
    EXPECT_EQ(m.getLang("k", args), "a10|a1|a0");
    // With only two arguments "%10" is "%1" followed by a zero.
    EXPECT_EQ(m.getLang("k", {Value("x"), Value("y")}), "y0|y|x");
}

TEST(LangManager, VariadicFormTakesPlainValues)
{
    auto m = englishWith({{"score", "%0 of %1"}});
    // The number and the string are passed as they are, without a Value or an argument list around
    // them.
    EXPECT_EQ(m.getLang("score", 3, "five"), "3 of five");
}

TEST(LangManager, MissingTextsYieldTheKey)
{
    LangManager m;
    EXPECT_EQ(m.getLang("button_play"), "button_play"); // no locale yet
    // The German bundle is loaded as well, to show that a key missing in the current locale is not
    // looked up in another one.
    m.loadLangObjects(list({obj({{"id", "en"}, {"keys", obj({{"only_en", "Hi"}, {"empty", ""}, {"arg", "%0"}})}}),
                            obj({{"id", "de"}, {"keys", obj({{"only_de", "Hallo"}})}})}));
    m.setLocale("en");
    EXPECT_EQ(m.getLang("only_en"), "Hi");
    EXPECT_EQ(m.getLang("only_de"), "only_de");
    // An empty text counts as missing.
    EXPECT_EQ(m.getLang("empty"), "empty");
    // The result is judged after filling: "%0" is not empty, but with an empty argument it becomes
    // so, and the key is returned.
    EXPECT_EQ(m.getLang("arg", {Value("")}), "arg");
    // The key's own marks stay.
    EXPECT_EQ(m.getLang("missing%n%0", {Value("x")}), "missing%n%0");
    // A locale without a bundle can be set; lookups then give the key, although "en" is still
    // loaded.
    m.setLocale("fr");
    EXPECT_EQ(m.getLang("only_en"), "only_en");
}

// Entries with the same id are not merged. The later one wins as a whole, so "b" is gone even
// though the second entry never mentions it.
TEST(LangManager, ASecondEntryOfALocaleReplacesTheBundle)
{
    LangManager m("en");
    m.loadLangObjects(list({obj({{"id", "en"}, {"keys", obj({{"a", "A1"}, {"b", "B1"}})}}),
                            obj({{"id", "en"}, {"keys", obj({{"a", "A2"}})}})}));
    EXPECT_EQ(m.getLang("a"), "A2");
    EXPECT_EQ(m.getLang("b"), "b");
}

TEST(LangManager, EntriesWithoutKeysOrLocaleAreSkipped)
{
    LangManager m;
    // The three entries lack keys, lack an id, and are not an object at all. Each is passed over
    // without stopping the load.
    m.loadLangObjects(list({obj({{"id", "en"}}), obj({{"keys", obj({{"a", "A"}})}}), Value(3)}));
    EXPECT_FALSE(m.hasBundle("en"));
    m.loadLangObjects(Value()); // no LOCALES section
    // A plain object carries no locale id, so it needs a current locale; without one it has no
    // bundle to go to and sets no locale either.
    m.loadLangObject(obj({{"a", "A"}}));
    EXPECT_FALSE(m.isLocaleSet());
    m.setLocale("sv");
    m.loadLangObject(obj({{"a", "A"}}));
    EXPECT_EQ(m.getLang("a"), "A");
}

TEST(LangManager, PatternsGoFirstAndSupportedLocalesTakeOnlyTexts)
{
    auto m = englishWith({{"k", "[coin] x%0"}});
    // The pattern's replacement holds a mark itself. "[coin] x%0" first becomes "%n* x%0", and
    // then the marks are filled, which gives a line break, "* x2".
    m.addPattern("[coin]", "%n*");
    EXPECT_EQ(m.getLang("k", {Value(2)}), "\n* x2");
    // The number 3 is dropped, not turned into the text "3", and the order of the others is kept.
    m.setSupportedLocales(list({"en", 3, "de"}));
    EXPECT_EQ(m.supportedLocales(), (std::vector<std::string>{"en", "de"}));
    m.destroy();
    EXPECT_FALSE(m.isLocaleSet());
    EXPECT_EQ(m.getLang("k"), "k");
}

TEST(LangManager, LoadsAJsonFileAsALocale)
{
    const testsupport::TestDir dir;
    const std::string path = dir.file("lang_nb.json");
    {
        // The inner block closes the stream, so the text is written out before the manager reads
        // the file.
        std::ofstream out(path);
        out << R"({"hello": "Hei %0", "n": 3})";
    }
    LangManager m;
    bool done = false;
    m.loadLangJSON(path, "nb", [&] { done = true; });
    // The callback has already run when loadLangJSON returns, and the load has also made "nb" the
    // current locale.
    EXPECT_TRUE(done);
    EXPECT_EQ(m.locale(), "nb");
    EXPECT_EQ(m.getLang("hello", {Value("du")}), "Hei du");

    bool called = false;
    // A failed load leaves the manager as it was: no callback and no change of locale.
    m.loadLangJSON(path + ".missing", "ro", [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(m.locale(), "nb");
    {
        std::ofstream out(path);
        // Reopening the file empties it first. The string is never closed, so the content is not
        // valid JSON and no "ro" bundle may appear.
        out << R"({"hello": "broken)";
    }
    m.loadLangJSON(path, "ro", [&] { called = true; });
    EXPECT_FALSE(called);
    EXPECT_FALSE(m.hasBundle("ro"));
}
