/*
 * Feeds layout text to Serializer::deserializeLayout and compares the rows of cells and the
 * currLetters count that come back. In the text a comma ends a row, a single blank ends a cell,
 * and a colon joins several tokens into one cell. Each token may set the cell's type, its ink or
 * its letter, and some type tokens also add to currLetters. The tests go from single tokens
 * through combined cells to absent input and the object form of a cell.
 */
#include "game/model/Serializer.h"

#include <gtest/gtest.h>

#include <set>

namespace game {

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in namespace game
// beside Serializer. Inside the unnamed namespace below it would not be found, and failures would
// show a cell in GoogleTest's default form.
void PrintTo(const Serializer::LayoutCell& c, std::ostream* os)
{
    *os << "{type " << c.type << ", jelly " << (c.jelly ? std::to_string(*c.jelly) : "-") << ", letter "
        << c.letter.value_or("-") << "}";
}

namespace {

using S = Serializer;
using Cell = S::LayoutCell;

// Ink and letter default to absent, so comparing with cell(type) also proves that the parser set
// neither of them.
Cell cell(int type, std::optional<int> jelly = std::nullopt, std::optional<std::string> letter = std::nullopt)
{
    return Cell{type, jelly, std::move(letter)};
}

struct TokenCase {
    const char* token;
    int type;
    // What this one token adds to currLetters, 0 or 1.
    int counted;
};

TEST(SerializerTest, EveryTokenGivesItsCodeAndCount)
{
    // The count does not follow from whether a cell looks filled: "e" gives EMPTY and counts 1,
    // while "-" gives NOTHING and counts 0, as do the amulets, the viruses and the boss.
    const TokenCase cases[] = {
        {"-", S::NOTHING, 0},         {".", S::NORMAL, 1},          {">", S::NORMAL, 1},
        {"n", S::NORMAL, 1},          {"e", S::EMPTY, 1},           {"=", S::ROW_BOMB, 1},
        {"|", S::COLUMN_BOMB, 1},     {"%", S::WRAPPED_BOMB, 1},    {"+", S::CROSS_BOMB, 1},
        {"#", S::CROSS_LINE_BOMB, 1}, {"r1", S::SINGLE_RIBBON, 1},  {"r2", S::DOUBLE_RIBBON, 1},
        {"i1", S::SINGLE_ICE, 1},     {"i2", S::DOUBLE_ICE, 1},     {"dv", S::VERTICAL_DBL_LETTER, 1},
        {"dh", S::HORIZONTAL_DBL_LETTER, 1}, {"a1", S::AMULET, 0},  {"a2", S::LOCKED_AMULET, 0},
        {"vr", S::VIRUS, 0},          {"vg", S::VIRUS_GENERATOR, 0}, {"vf", S::MOVES_BOMB, 0},
        {"q1", S::QUILL_COLLECTABLE, 0}, {"gl", S::BOSS, 0},        {"bb", S::BLOCKING_BAT, 0},
        {"fl", S::FLYING_LETTER, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        auto r = S::deserializeLayout(c.token);
        ASSERT_EQ(r.layout.size(), 1u);
        ASSERT_EQ(r.layout[0].size(), 1u);
        EXPECT_EQ(r.layout[0][0], cell(c.type));
        EXPECT_EQ(r.currLetters, c.counted);
    }
}

struct LayoutCase {
    const char* text;
    std::vector<std::vector<Cell>> layout;
    int currLetters;
};

// Walks the table of kinds itself, so a newly added kind is covered without a new row here. A
// failed insert into either set means a duplicate, and parsing the token must lead back to the
// code of the kind that lists it.
TEST(SerializerTest, NoTwoCellKindsShareACodeOrAToken)
{
    std::set<int> codes;
    std::set<std::string_view> tokens;
    for (const auto& kind : S::cellKinds()) {
        EXPECT_TRUE(codes.insert(kind.code).second) << "code " << kind.code;
        EXPECT_FALSE(kind.tokens.empty()) << "code " << kind.code << " has no token";
        for (auto token : kind.tokens) {
            EXPECT_TRUE(tokens.insert(token).second) << "token " << token;
            // at() throws on an empty layout, which fails the test instead of reading past the
            // end.
            EXPECT_EQ(S::deserializeLayout(token).layout.at(0).at(0).type, kind.code) << token;
        }
    }
}

TEST(SerializerTest, CellsRowsHolesInkAndLetters)
{
    // currLetters counts tokens and not cells: ".:=" is one cell but adds 2. Ink alone makes a
    // NORMAL cell and adds 0, because no type token was read, whereas "e:j1" adds 1 for its "e".
    // In "dv:r2:a1" the first two tokens add 1 each, "a1" adds 0 and sets the final type, which
    // gives an AMULET with a count of 2.
    const LayoutCase cases[] = {
        {"", {}, 0},
        {"null", {}, 0},
        {". . .", {{cell(S::NORMAL), cell(S::NORMAL), cell(S::NORMAL)}}, 3},
        // two blanks make a hole between
        {".  .", {{cell(S::NORMAL), cell(S::NOTHING), cell(S::NORMAL)}}, 2},
        {"n:abcdefghij", {{cell(S::NORMAL, std::nullopt, "ABCDEFGHIJ")}}, 1},
        {"a", {{cell(S::NOTHING, std::nullopt, "A")}}, 0},
        {"j2", {{cell(S::NORMAL, S::DOUBLE_INK)}}, 0},
        {"j1", {{cell(S::NORMAL, S::SINGLE_INK)}}, 0},
        {"e:j1", {{cell(S::EMPTY, S::SINGLE_INK)}}, 1},
        {"-:.", {{cell(S::NORMAL)}}, 1},
        {".:=", {{cell(S::ROW_BOMB)}}, 2},
        {"r1:i1", {{cell(S::SINGLE_ICE)}}, 2},
        {"gl:j2", {{cell(S::BOSS, S::DOUBLE_INK)}}, 0},
        // ink after a type keeps the type
        {"%:j1", {{cell(S::WRAPPED_BOMB, S::SINGLE_INK)}}, 1},
        // a later letter token replaces the earlier one
        {"x:.:y", {{cell(S::NORMAL, std::nullopt, "Y")}}, 1},
        // tokens are case-sensitive: "N" and "E" are letters
        {"N E", {{cell(S::NOTHING, std::nullopt, "N"), cell(S::NOTHING, std::nullopt, "E")}}, 0},
        // letters are upper-cased with their accents
        {".:éåșß", {{cell(S::NORMAL, std::nullopt, "ÉÅȘß")}}, 1},
        // rows are trimmed, so outer blanks make no cells; rows may differ in length
        {"  . .\t, .\n", {{cell(S::NORMAL), cell(S::NORMAL)}, {cell(S::NORMAL)}}, 3},
        {". -,e", {{cell(S::NORMAL), cell(S::NOTHING)}, {cell(S::EMPTY)}}, 2},
        // an empty row between commas is one hole
        {".,,.", {{cell(S::NORMAL)}, {cell(S::NOTHING)}, {cell(S::NORMAL)}}, 2},
        // a later type wins, and every counting token before it still counts
        {"dv:r2:a1", {{cell(S::AMULET)}}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = S::deserializeLayout(c.text);
        EXPECT_EQ(r.layout, c.layout);
        EXPECT_EQ(r.currLetters, c.currLetters);
    }
}

TEST(SerializerTest, FixedLettersKeepOneCharacterPerLanguage)
{
    // en de fr es it pt sv nl nb ro
    auto r = S::deserializeLayout(".:aäeñiçåijøș");
    ASSERT_EQ(r.layout.size(), 1u);
    // Text that matches no token becomes the letter as a whole, so the entire run lands in one
    // cell, and upper-casing must keep each accent.
    EXPECT_EQ(r.layout[0][0].letter, std::optional<std::string>("AÄEÑIÇÅIJØȘ"));
}

// The overload for a Value treats undefined, null and the text "null" alike, and reads any other
// text as a layout, so ". ." counts 2.
TEST(SerializerTest, AbsentValuesAreEmptyLayouts)
{
    EXPECT_TRUE(S::deserializeLayout(platform::Value()).layout.empty());
    EXPECT_TRUE(S::deserializeLayout(platform::Value(nullptr)).layout.empty());
    EXPECT_TRUE(S::deserializeLayout(platform::Value("null")).layout.empty());
    auto r = S::deserializeLayout(platform::Value(". ."));
    EXPECT_EQ(r.currLetters, 2);
}

// Absent ink or letter leaves its key out altogether instead of writing null. The three cells
// cover ink alone, neither, and a letter.
TEST(SerializerTest, CellObjectCarriesOnlyTheKeysThatWereSet)
{
    auto r = S::deserializeLayout("e:j1 . n:k");
    const auto& row = r.layout[0];
    EXPECT_EQ(row[0].toObject().keys(), (std::vector<std::string>{"type", "jelly"}));
    // The number is written out here instead of SINGLE_INK, so changing the constant's value makes
    // this test fail.
    EXPECT_EQ(row[0].toObject().get("jelly").toInt32(), 20);
    EXPECT_EQ(row[1].toObject().keys(), (std::vector<std::string>{"type"}));
    EXPECT_EQ(row[2].toObject().get("letter").toString(), "K");
}

} // namespace
} // namespace game
