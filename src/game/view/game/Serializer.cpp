/*
 * Reads a board layout from text: commas part the rows, spaces the cells, and colons the tokens
 * that together describe one cell. Each token is looked up in a fixed table that may give a cell
 * type or an ink layer; a token not in the table is taken as the cell's letter. Alongside the
 * cells it counts the starting letters.
 */
#include "game/view/game/Serializer.h"

#include "game/model/LetterCase.h"

#include <unordered_map>

namespace game {

namespace {

// What one token does to its cell; a type token and an ink token can be combined, as in "r1:j2".
struct Token {
    int type;       // -1: no type change
    int jelly;      // 0: no ink
    bool counts;    // a letter cell of the starting budget
};

const std::unordered_map<std::string_view, Token>& tokens()
{
    using S = Serializer;
    static const std::unordered_map<std::string_view, Token> table = {
        {"-", {-1, 0, false}},
        {".", {S::NORMAL, 0, true}},
        {">", {S::NORMAL, 0, true}},
        {"n", {S::NORMAL, 0, true}},
        {"e", {S::EMPTY, 0, true}},
        {"=", {S::ROW_BOMB, 0, true}},
        {"|", {S::COLUMN_BOMB, 0, true}},
        {"%", {S::WRAPPED_BOMB, 0, true}},
        {"+", {S::CROSS_BOMB, 0, true}},
        {"#", {S::CROSS_LINE_BOMB, 0, true}},
        {"r1", {S::SINGLE_RIBBON, 0, true}},
        {"r2", {S::DOUBLE_RIBBON, 0, true}},
        {"i1", {S::SINGLE_ICE, 0, true}},
        {"i2", {S::DOUBLE_ICE, 0, true}},
        {"dv", {S::VERTICAL_DBL_LETTER, 0, true}},
        {"dh", {S::HORIZONTAL_DBL_LETTER, 0, true}},
        {"a1", {S::AMULET, 0, false}},
        {"a2", {S::LOCKED_AMULET, 0, false}},
        {"vr", {S::VIRUS, 0, false}},
        {"vg", {S::VIRUS_GENERATOR, 0, false}},
        {"vf", {S::MOVES_BOMB, 0, false}},
        {"q1", {S::QUILL_COLLECTABLE, 0, false}},
        {"gl", {S::BOSS, 0, false}},
        {"bb", {S::BLOCKING_BAT, 0, false}},
        {"fl", {S::FLYING_LETTER, 0, false}},
        {"j1", {-1, S::SINGLE_INK, false}},
        {"j2", {-1, S::DOUBLE_INK, false}},
    };
    return table;
}

// Strips spaces and control characters, line breaks included, so each row may stand on its own
// line. The unsigned cast keeps bytes from 128 up, as in UTF-8 letters, from counting as negative
// and being cut.
std::string_view trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

// Calls f for every piece, empty ones too: "a,,b" gives "a", "" and "b", and an empty text gives
// one empty piece.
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
            // An empty piece, as between two spaces, still leaves a cell with its default values.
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
                // Ink needs a cell to lie on, so "j1" turns a cell that is still NOTHING into
                // NORMAL, while "r1:j1" keeps SINGLE_RIBBON.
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

// Null gives an empty layout; a value that is not a string is read through its text form.
Serializer::Layout Serializer::deserializeLayout(const platform::Value& text)
{
    if (text.isNullish())
        return {};
    return deserializeLayout(std::string_view(text.isString() ? text.asString() : text.toString()));
}

} // namespace game
