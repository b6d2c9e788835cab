/*
 * Parses a level's layout text into rows of cells and counts the starting letters on the way.
 * Commas part the rows, spaces the cells of a row, and colons the tokens of a cell. Each token is
 * looked up in a table built once from cellKinds; a token not found there is taken as the cell's
 * letter. The overloads for other text types all end in the string_view one.
 */
#include "game/model/Serializer.h"

#include "game/model/LetterCase.h"

#include <unordered_map>

namespace game {

namespace {

struct Token {
    int type;       // -1: no type change
    int jelly;      // 0: no ink
    bool counts;    // a letter cell of the starting budget
};

// The tile kinds' tokens, and the ones that only change the ink or nothing.
const std::unordered_map<std::string_view, Token>& tokens()
{
    using S = Serializer;
    // Built on first use from cellKinds, so a new tile kind needs its tokens only there. emplace
    // keeps the first entry, so a token listed twice would keep its earlier meaning.
    static const std::unordered_map<std::string_view, Token> table = [] {
        std::unordered_map<std::string_view, Token> t = {
            {"-", {-1, 0, false}},
            {"j1", {-1, S::SINGLE_INK, false}},
            {"j2", {-1, S::DOUBLE_INK, false}},
        };
        for (const Serializer::CellKind& kind : Serializer::cellKinds())
            for (std::string_view token : kind.tokens)
                t.emplace(token, Token{kind.code, 0, kind.startingLetter});
        return t;
    }();
    return table;
}

std::string_view trim(std::string_view s)
{
    // The casts matter for letters outside ASCII: their bytes could be negative as plain char and
    // would then be cut off as blanks.
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// Calls f for every piece, empty ones included: "a,,b" gives "a", "" and "b", and an empty text
// gives one empty piece.
template <typename F>
void split(std::string_view s, char sep, F&& f)
{
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        f(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return;
        start = at + 1;
    }
}

} // namespace

// The codes here match the rows of TileKinds::all; a kind added to one list needs its row in the
// other.
const std::vector<Serializer::CellKind>& Serializer::cellKinds()
{
    static const std::vector<CellKind> kinds = {
        {NORMAL, {".", ">", "n"}, true},
        // An empty cell is filled by the refill: a letter of the budget.
        {EMPTY, {"e"}, true},
        {ROW_BOMB, {"="}, true},
        {COLUMN_BOMB, {"|"}, true},
        {WRAPPED_BOMB, {"%"}, true},
        {CROSS_BOMB, {"+"}, true},
        {CROSS_LINE_BOMB, {"#"}, true},
        {SINGLE_RIBBON, {"r1"}, true},
        {DOUBLE_RIBBON, {"r2"}, true},
        {SINGLE_ICE, {"i1"}, true},
        {DOUBLE_ICE, {"i2"}, true},
        {VERTICAL_DBL_LETTER, {"dv"}, true},
        {HORIZONTAL_DBL_LETTER, {"dh"}, true},
        {AMULET, {"a1"}, false},
        {LOCKED_AMULET, {"a2"}, false},
        {VIRUS, {"vr"}, false},
        {VIRUS_GENERATOR, {"vg"}, false},
        {MOVES_BOMB, {"vf"}, false},
        {QUILL_COLLECTABLE, {"q1"}, false},
        {BOSS, {"gl"}, false},
        {BLOCKING_BAT, {"bb"}, false},
        {FLYING_LETTER, {"fl"}, false},
    };
    return kinds;
}

platform::Value Serializer::LayoutCell::toObject() const
{
    platform::Value o = platform::Value::object();
    o.set("type", type);
    if (jelly)
        o.set("jelly", *jelly);
    if (letter)
        o.set("letter", *letter);
    return o;
}

Serializer::Layout Serializer::deserializeLayout(std::string_view text)
{
    Layout result;
    if (text.empty() || text == "null")
        return result;
    const auto& table = tokens();
    split(text, ',', [&](std::string_view rowText) {
        auto& row = result.layout.emplace_back();
        split(trim(rowText), ' ', [&](std::string_view piece) {
            LayoutCell& cell = row.emplace_back();
            // The cell was already added, so an extra space between two pieces leaves a NOTHING
            // cell and shifts the later ones one column right.
            if (piece.empty())
                return;
            split(piece, ':', [&](std::string_view token) {
                auto it = table.find(token);
                if (it == table.end()) {
                    cell.letter = LetterCase::toUpper(token);
                    return;
                }
                const Token& t = it->second;
                if (t.type >= 0)
                    cell.type = t.type;
                // Ink alone makes a NORMAL cell, but it does not replace a type already set. So
                // "r1:j2" and "j2:r1" both end as SINGLE_RIBBON with DOUBLE_INK: in the second, r1
                // overwrites the NORMAL that j2 put in.
                if (t.jelly) {
                    cell.jelly = t.jelly;
                    if (cell.type == NOTHING)
                        cell.type = NORMAL;
                }
                if (t.counts)
                    ++result.currLetters;
            });
        });
    });
    return result;
}

Serializer::Layout Serializer::deserializeLayout(const platform::Value& text)
{
    if (text.isNullish())
        return {};
    // The view may point into a temporary string, which lives until this expression ends. That is
    // long enough, as the Layout owns its letters and keeps no view of the text.
    return deserializeLayout(std::string_view(text.isString() ? text.asString() : text.toString()));
}

} // namespace game
