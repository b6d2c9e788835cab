#pragma once

#include "platform/value/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The board's cell codes and the reader of a level's layout text.
class Serializer {
public:
    // A cell kind a layout may write: its code, the tokens that write it and whether its cell is
    // one of the board's starting letters. The board places each code through its tile kinds.
    struct CellKind {
        int code = 0;
        std::vector<std::string_view> tokens;
        bool startingLetter = false;
    };

    static constexpr int NOTHING = 0;
    static constexpr int NORMAL = 1;
    static constexpr int EMPTY = 2;
    static constexpr int LOCKED = 3;
    static constexpr int ICED = 4;
    static constexpr int BLOCKER = 5;
    static constexpr int JELLY = 6;
    static constexpr int DOUBLE_JELLY = 7;
    static constexpr int STONE = 8;
    static constexpr int DOUBLE_STONE = 9;
    static constexpr int TRIPLE_STONE = 10;
    static constexpr int QUAD_STONE = 11;
    static constexpr int CHOCOLATE_GENERATOR = 12;
    static constexpr int MOVES_BOMB = 13;
    static constexpr int LOCKED_MOVES_BOMB = 14;
    static constexpr int ROW_BOMB = 15;
    static constexpr int COLUMN_BOMB = 16;
    static constexpr int WRAPPED_BOMB = 17;
    static constexpr int COLOR_BOMB = 18;
    static constexpr int CROSS_BOMB = 19;
    static constexpr int SINGLE_INK = 20;
    static constexpr int DOUBLE_INK = 21;
    static constexpr int QUILL_COLLECTABLE = 22;
    static constexpr int EMPTY_VIAL = 23;
    static constexpr int FULL_VIAL = 24;
    static constexpr int SINGLE_LAVA = 25;
    static constexpr int SINGLE_RIBBON = 26;
    static constexpr int DOUBLE_RIBBON = 27;
    static constexpr int GIANT_LETTER = 28;
    static constexpr int BLOCKING_BAT = 29;
    static constexpr int AMULET = 30;
    static constexpr int LOCKED_AMULET = 31;
    static constexpr int SOURCE = 32;
    static constexpr int CATCHER = 33;
    static constexpr int CROSS_LINE_BOMB = 34;
    static constexpr int VERTICAL_DBL_LETTER = 35;
    static constexpr int HORIZONTAL_DBL_LETTER = 36;
    static constexpr int FLYING_LETTER = 37;
    static constexpr int VIRUS = 38;
    static constexpr int VIRUS_GENERATOR = 39;
    static constexpr int BOSS = 40;
    static constexpr int SINGLE_ICE = 41;
    static constexpr int DOUBLE_ICE = 42;

    // One cell of a layout; jelly and letter are there only when a token set them.
    struct LayoutCell {
        int type = NOTHING;
        std::optional<int> jelly;
        // One character per supported language, in the languages' order.
        std::optional<std::string> letter;

        bool operator==(const LayoutCell&) const = default;
        // {type, jelly?, letter?} as the game's plain objects carry it.
        platform::Value toObject() const;
    };

    struct Layout {
        std::vector<std::vector<LayoutCell>> layout; // rows, top first; rows may differ in length
        int currLetters = 0;                         // the board's starting letter budget
    };

    // Every kind a layout may write, one row a code.
    static const std::vector<CellKind>& cellKinds();

    static Layout deserializeLayout(std::string_view text);
    static Layout deserializeLayout(const std::string& text) { return deserializeLayout(std::string_view(text)); }
    static Layout deserializeLayout(const char* text) { return deserializeLayout(std::string_view(text ? text : "")); }
    // An absent value (undefined or null) is the empty layout, as are "" and "null".
    static Layout deserializeLayout(const platform::Value& text);
};

} // namespace game
