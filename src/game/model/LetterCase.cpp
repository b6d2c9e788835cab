/*
 * Walks UTF-8 text one code point at a time and maps case by arithmetic on the code points. The
 * string versions decode with next(), convert the single code point and write it back with
 * append(), while codePointCount() runs the same decoder and drops the result. Nothing is kept
 * between calls, so the caller's index is the only position.
 */
#include "game/model/LetterCase.h"

namespace game {

// Needs i < s.size(), since s[i] is read unchecked; each path moves i forward, so loops over it
// end. For the bytes C4 83 the lead gives one extra byte and c = 4, then (4 << 6) | 3 = 0x103.
char32_t LetterCase::next(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    // i + extra is the index of the last byte needed: for a three-byte lead at 0 in a two-byte
    // string, 0 + 2 >= 2, so the lead alone is given up.
    if (i + extra >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // The lead byte alone is skipped, so the byte that broke the sequence is decoded afresh on
        // the next call.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += extra + 1;
    return c;
}

void LetterCase::append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

size_t LetterCase::codePointCount(std::string_view s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n)
        next(s, i);
    return n;
}

namespace {

// Latin Extended-A pairs: in these ranges the upper case is the even code point, except where
// the pairs shift by one (U+0139..U+0148 and U+0179..U+017E have the upper case odd).
bool upperIsOdd(char32_t c) { return (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E); }
bool inPairedRange(char32_t c)
{
    // U+0138 and U+0149 fall between the ranges, so they come back unchanged.
    return (c >= 0x100 && c <= 0x137) || (c >= 0x139 && c <= 0x148) || (c >= 0x14A && c <= 0x177) ||
           (c >= 0x179 && c <= 0x17E) || (c >= 0x218 && c <= 0x21B) || (c >= 0x1E00 && c <= 0x1E95) ||
           (c >= 0x1EA0 && c <= 0x1EFF);
}

} // namespace

char32_t LetterCase::toUpper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (inPairedRange(c)) {
        const bool odd = c & 1;
        if (upperIsOdd(c))
            return odd ? c : c - 1;
        return odd ? c - 1 : c;
    }
    return c;
}

char32_t LetterCase::toLower(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    // Outside the paired ranges, and one-way: toUpper(0xDF) stays 0xDF.
    if (c == 0x1E9E)
        return 0xDF;
    if (inPairedRange(c)) {
        const bool odd = c & 1;
        if (upperIsOdd(c))
            return odd ? c + 1 : c;
        return odd ? c : c + 1;
    }
    return c;
}

std::string LetterCase::toUpper(std::string_view s)
{
    std::string out;
    // Just a first guess: a broken byte grows to the three bytes of U+FFFD.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        append(out, toUpper(next(s, i)));
    return out;
}

std::string LetterCase::toLower(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();)
        append(out, toLower(next(s, i)));
    return out;
}

} // namespace game
