#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

// UTF-8 helpers for letters: words are counted in code points, and upper-casing follows the
// letters' own case pairs (Latin with its accented and Romanian letters), never the C locale.
class LetterCase {
public:
    // Decodes the code point at s[i] and moves i past it; a broken sequence gives one byte as
    // U+FFFD so a count never runs past the end.
    static char32_t next(std::string_view s, size_t& i);
    static void append(std::string& out, char32_t c);
    static size_t codePointCount(std::string_view s);

    static char32_t toUpper(char32_t c);
    static char32_t toLower(char32_t c);
    static std::string toUpper(std::string_view s);
    static std::string toLower(std::string_view s);
};

} // namespace game
