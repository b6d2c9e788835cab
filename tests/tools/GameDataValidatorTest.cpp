/*
 * Feeds the game data validator small JSON sections and checks which rows it refuses and how it
 * words the refusal. validate looks at one section by itself and returns a list of errors, each
 * with file, row and reason; validateAcross takes several sections and checks the references
 * between them. Most tests expect the row exactly but only a part of the reason, so messages can
 * be reworded around the tested words. The last test starts from the shipped CONFIG.json; the
 * others carry their data in the code.
 */
#include "gamedata/GameDataValidator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using nlohmann::json;
using tools::GameDataValidator;

namespace {

// One section with a fault and the error it must give. The row begins with the index from 0 and
// adds a name when the row has a usable one: "0" for a level numbered 0, "0 (level 1)" for level
// 1, "0 (moves)" for a helper. Sections that are objects give a key or a dotted path instead, as
// in "StartScreen.bar".
struct BadRow {
    const char* section;
    const char* data;     // the whole section, as JSON text
    const char* row;      // the row the error names
    const char* reason;   // a part of the reason
};

const json kLevelParams = json::parse(R"({"score": 1000, "moves": 10})");

} // namespace

TEST(GameDataValidator, RefusesMalformedRowsWithRowAndReason)
{
    // A level row has eight columns, so the first case, with seven, is refused before anything
    // else. Layout text separates cells with spaces and rows with commas: ten dots in a line are
    // ten cells, one more than the nine allowed, and ". dh" fails because dh stands in the last
    // cell of its row. Where a row conflicts with an earlier one, the later row is named: two rows
    // for level 1 give "1 (level 1)", and lock level 11 after 21 gives "1".
    const BadRow cases[] = {
        {"LEVELS", R"([[1, "score", [40, 70], {"score": 100, "moves": 5}, ". . .", "", "0,0"]])", "0", "8 columns"},
        {"LEVELS", R"([[0, "score", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "0", "positive integer"},
        {"LEVELS", R"([[1, "race", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "0 (level 1)", "unknown mode"},
        {"LEVELS", R"([[1, "score", [70, 40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "0 (level 1)", "rise"},
        {"LEVELS", R"([[1, "score", 40, {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "0 (level 1)", "column 2"},
        {"LEVELS", R"([[1, "score", [40], [], ". .", "", "0,0", 1]])", "0 (level 1)", "column 3"},
        {"LEVELS", R"([[1, "time", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "0 (level 1)", "\"time\""},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": "5"}, ". .", "", "0,0", 1]])", "0 (level 1)", "\"moves\" must be a number"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ". .", "", "0;0", 1]])", "0 (level 1)", "column 6"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, "", "", "0,0", 1]])", "0 (level 1)", "empty"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ". . . . . . . . . .", "", "0,0", 1]])", "0 (level 1)", "more than 9 cells"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ".,.,.,.,.,.,.,.,.,.", "", "0,0", 1]])", "0 (level 1)", "more than 9 rows"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ". gl,. .", "", "0,0", 1]])", "0 (level 1)", "2 x 2"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ". dh", "", "0,0", 1]])", "0 (level 1)", "to its right"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, "dv .", "", "0,0", 1]])", "0 (level 1)", "below"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ".::.", "", "0,0", 1]])", "0 (level 1)", "empty token"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ". n:ABCDEFGHIJK", "", "0,0", 1]])", "0 (level 1)", "ten languages"},
        {"LEVELS", R"([[1, "jelly", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "0 (level 1)", "ink"},
        {"LEVELS", R"([[1, "boss", [40], {"score": 100, "moves": 5, "bossHits": 3}, ". .", "", "0,0", 1]])", "0 (level 1)", "a boss"},
        {"LEVELS", R"([[1, "collect", [40], {"score": 100, "moves": 5, "collectablesMax": 1}, ". .", "", "0,0", 1]])", "0 (level 1)", "collect"},
        {"LEVELS", R"([[1, "tasks", [40], {"score": 100, "moves": 5, "tasks": [{"taskType": "makeWord", "target": 6, "amount": 1}]}, ". .", "", "0,0", 1]])", "0 (level 1)", "4 or 5"},
        {"LEVELS", R"([[1, "tasks", [40], {"score": 100, "moves": 5, "tasks": [{"taskType": "useLetter", "target": "AB", "amount": 1}]}, ". .", "", "0,0", 1]])", "0 (level 1)", "one letter"},
        {"LEVELS", R"([[1, "score", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1], [1, "score", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])", "1 (level 1)", "twice"},
        {"LOCKS", R"([[1, 11, 3]])", "0", "lockNo"},
        {"LOCKS", R"([[1, 21, 3, "0,0"], [2, 11, 3, "0,0"]])", "1", "rising"},
        {"CHESTS", R"([[1, 10, 50, "0,0"]])", "0", "column 2"},
        {"HELPERS", R"([["moves", "preLevel", 10, "gold", true, 1, {}, [], 2]])", "0 (moves)", "currency"},
        {"HELPERS", R"([["moves", "preLevel", 10, "coins", true, 1, {}, ["race"], 2]])", "0 (moves)", "unknown mode"},
        {"SOUNDS", R"({"buttonSound": {"volume": 1.5, "synch": false}})", "buttonSound", "volume"},
        {"SOUNDS", R"({"buttonSound": {"volume": 1, "synch": 0}})", "buttonSound", "synch"},
        {"LOCALES", R"([{"id": "xx", "keys": {}}])", "0 (xx)", "unknown language"},
        {"LOCALES", R"([{"id": "en", "keys": {"button_ok": ""}}])", "0 (en)", "button_ok"},
        {"ANIMATIONS", R"([{"armatures": []}])", "0", "name"},
        {"TUTORIALS", R"([{"id": "a", "trigger": "gameStarted"}])", "0 (a)", "trigger"},
        {"DAILY_BONUS", R"({"payTable": [{"prize": 5, "combination": [1, 1, 1]}, {"prize": 5, "combination": [2, 2, 2]}], "returnDays": [1, 2, 3, 4, 5], "friendBonus": 1, "spinCost": 1})", "payTable", "differ"},
        {"CONFIG", R"({})", "ONLINE_USER_PING", "missing"},
        {"LAYOUT", R"({"StartScreen": {"bar": {"$class": "x"}}})", "StartScreen.bar", "begins with \"$\""},
    };
    GameDataValidator v;
    for (const auto& c : cases) {
        auto errs = v.validate(c.section, json::parse(c.data), std::string(c.section) + ".json");
        // A fatal check, because front() on an empty list is undefined.
        ASSERT_FALSE(errs.empty()) << c.section << " " << c.data;
        // Only the first error is compared, so a case may cause more of them. The empty CONFIG is
        // an example: ONLINE_USER_PING must be the missing key reported first.
        const auto& e = errs.front();
        EXPECT_EQ(e.file, std::string(c.section) + ".json");
        EXPECT_EQ(e.row, c.row) << c.data;
        EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.toString() << " for " << c.data;
    }
}

TEST(GameDataValidator, AcceptsEveryCellToken)
{
    // Five rows that also meet the neighbour rules: dv in the second row has j1 below it, dh in
    // the fourth has a cell to its right, and gl at the start of the fourth has its 2 x 2 block.
    // Moving a token can break these rules although the token itself is valid. The double space
    // before e:j1 must be accepted too.
    const char* layout = ". > n e = | % + #,r1 r2 i1 i2 dv a1 a2 vr vg,vf q1 bb fl j1 j2  e:j1 -,gl . . . . . . dh .,. . n:CTS j1:. . . . . .";
    EXPECT_EQ(GameDataValidator::checkLayoutText(layout), "");
    // The same text inside a whole row, where the other columns are checked as well. Column 6
    // takes a fraction and a space after the comma.
    json row = {1, "score", {40, 70, 90}, kLevelParams, layout, "", "10.5, 20", 1};
    EXPECT_TRUE(GameDataValidator().validate("LEVELS", json::array({row}), "LEVELS.json").empty());
}

TEST(GameDataValidator, AlphabetRows)
{
    GameDataValidator v;
    json ok = json::object();
    // All ten languages must be present for the section to pass. "Ș" takes two bytes in UTF-8 but
    // has to count as one character, and a frequency may be a fraction while points may not.
    for (const char* l : {"en", "de", "fr", "es", "it", "pt", "sv", "nl", "nb", "ro"}) ok[l] = json::parse(R"([["A", 8.2, 1, 1], ["Ș", 1.4, 4, 0]])");
    EXPECT_TRUE(v.validate("ALPHABETS", ok, "ALPHABETS.json").empty());

    struct Case { json row; const char* reason; };
    const Case cases[] = {
        {json::parse(R"(["AB", 1, 1, 1])"), "one character"},
        {json::parse(R"(["B", 0, 1, 1])"), "frequency"},
        {json::parse(R"(["B", 1, 1.5, 1])"), "points"},
        {json::parse(R"(["B", 1, 1, 2])"), "vowel flag"},
        {json::parse(R"(["A", 1, 1, 1])"), "twice"},
    };
    for (const auto& c : cases) {
        json bad = ok;
        // The German alphabet already has rows 0 and 1, so the added row is number 2 and the error
        // says "de 2". The last case repeats the "A" of row 0.
        bad["de"].push_back(c.row);
        auto errs = v.validate("ALPHABETS", bad, "ALPHABETS.json");
        ASSERT_EQ(errs.size(), 1u) << c.row;
        EXPECT_EQ(errs[0].row, "de 2");
        EXPECT_NE(errs[0].reason.find(c.reason), std::string::npos) << errs[0].toString();
    }
    json missing = ok;
    missing.erase("nb");
    auto errs = v.validate("ALPHABETS", missing, "ALPHABETS.json");
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].row, "nb");
}

TEST(GameDataValidator, ChecksAcrossSections)
{
    std::map<std::string, json> s;
    s["ALPHABETS"] = json::parse(R"({"en": [["A", 8, 1, 1], ["B", 2, 3, 0]]})");
    s["SELECTED_LETTERS"] = json::parse(R"({"en": {"top5": "AB", "bottom5": "BQ"}, "xx": {"top5": "A"}})");
    // movesBar exists in the first group but not in the portrait one, so a bubble on it must be
    // refused although half of the layout knows it.
    s["LAYOUT"] = json::parse(R"({"TutorialObjects": {"movesBar": {}}, "TutorialObjects_Portrait": {}})");
    // Only "u" has a bad level: its gameStarted trigger names level 3, and LEVELS holds level 1
    // alone. The 3 of "v" belongs to tutorialClosed and is not taken for a level. A bubble given
    // as four numbers names no object, so it is not looked up.
    s["TUTORIALS"] = json::parse(R"([{"id": "t", "trigger": ["gameStarted", 1], "bubbles": ["movesBar", [1, 1, 2, 1]]},
                                      {"id": "u", "trigger": ["gameStarted", 3]}, {"id": "v", "trigger": ["tutorialClosed", 3]}])");
    s["LEVELS"] = json::parse(R"([[1, "score", [40], {"score": 100, "moves": 5}, ". .", "", "0,0", 1]])");
    s["LOCKS"] = json::parse(R"([[1, 1, 3, "0,0"], [2, 11, 3, "0,0"]])");
    auto errs = GameDataValidator().validateAcross(s);
    std::vector<std::string> got;
    for (auto& e : errs) got.push_back(e.toString());
    // The whole list is compared, so the order of the checks counts too: the trigger error of row
    // 1 comes before the bubble error of row 0. For "xx" the missing alphabet is the one error,
    // and its letters are not reported as well.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "SELECTED_LETTERS.json: row en: bottom5: \"Q\" is not a letter of the alphabet",
                       "SELECTED_LETTERS.json: row xx: no alphabet for this language",
                       "LOCKS.json: row 1: level 11 is not in LEVELS",
                       "TUTORIALS.json: row 1: trigger level 3 is not in LEVELS",
                       "TUTORIALS.json: row 0: bubble \"movesBar\" is not in TutorialObjects_Portrait",
                   }));
}

TEST(GameDataValidator, TheDailyBonusIsSwitchedByTheSettingsNeverByTheGameData)
{
    std::ifstream in(std::string(WORDGAME_SOURCE_DIR) + "/data/gamedata/CONFIG.json");
    const json packaged = json::parse(in);
    struct Case { const char* value; bool ok; };
    // A null pointer stands for a config without the key, the one case that passes. The text
    // "null" is different: it puts the key in with a JSON null, which is refused like any other
    // value.
    const Case cases[] = {{"true", false}, {"false", false}, {nullptr, true}, {"1", false}, {"\"yes\"", false}, {"null", false}};
    for (const Case& c : cases) {
        json config = packaged;
        // Takes the key out first, so that the case alone decides whether it is there, whatever
        // the shipped file holds.
        config.erase("ENABLE_DAILY_BONUS");
        if (c.value)
            config["ENABLE_DAILY_BONUS"] = json::parse(c.value);
        const auto errs = GameDataValidator().validate("CONFIG", config, "CONFIG.json");
        SCOPED_TRACE(c.value ? c.value : "missing");
        if (c.ok) {
            // The streamed text is evaluated only when the check fails, and then the list has a
            // first error to show.
            EXPECT_TRUE(errs.empty()) << errs.front().toString();
        } else {
            ASSERT_EQ(errs.size(), 1u);
            EXPECT_EQ(errs[0].row, "ENABLE_DAILY_BONUS");
        }
    }
}
