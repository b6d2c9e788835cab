/*
 * Formats times and numbers, trims, replaces and escapes text, and changes letter case, taking
 * text as UTF-8 bytes. Work that depends on characters goes through sequenceLength, which sets the
 * character boundaries; upper-casing then decodes each character, maps its code point and encodes
 * it again. Malformed bytes are kept as single characters, so bad input passes through instead of
 * failing. Trimming, replacing and tag stripping work on bytes directly, and the results are new
 * strings.
 */
#include "core/utils/StringUtil.h"

#include <cstdint>
#include <vector>

namespace core {

namespace {

// Length in bytes of the UTF-8 sequence starting at s[i]; a malformed byte counts as one.
size_t sequenceLength(std::string_view s, size_t i)
{
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length: 0xc3 >> 5 is 6, so a sequence starting with
    // 0xc3 should have two bytes. A continuation byte in first place matches no pattern and counts
    // as one.
    size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 1;
    // A sequence cut off by the end of the text is taken byte by byte. The result is at least 1 on
    // each path, so loops that step by it move forward.
    if (i + n > s.size())
        return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80)
            return 1;
    return n;
}

// Splits text into its characters (each a UTF-8 sequence, or a single stray byte).
std::vector<std::string_view> characters(std::string_view s)
{
    // The pieces are views into s, so the text behind s must outlive the returned list.
    std::vector<std::string_view> out;
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceLength(s, i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

char32_t decode(std::string_view c)
{
    // Expects one whole sequence as sequenceLength measures it, with no further checks. The bytes
    // 0xc3 0xa9 give (3 << 6) | 0x29, which is 0xe9. The cast to unsigned char keeps high bytes
    // from turning negative.
    const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(c[i])); };
    switch (c.size()) {
    case 2: return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    case 3: return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    default: return b(0);
    }
}

void encode(char32_t cp, std::string& out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

// Simple one-to-one upper case of the scripts the game's languages use.
char32_t upper(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 0x20;
    if (c < 0xb5)
        return c;
    // 0xf7 is the division sign, which sits among the letters but has no case.
    if ((c >= 0xe0 && c <= 0xfe && c != 0xf7))
        return c - 0x20;
    if (c == 0xff)
        return 0x178;
    if (c == 0x131) // dotless i
        return 'I';
    if (c == 0x17f) // long s
        return 'S';
    // In these blocks capitals are even and the small letter follows: 0x101 gives 0x100.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14a && c <= 0x177) || (c >= 0x200 && c <= 0x21f) ||
        (c >= 0x222 && c <= 0x233))
        return (c & 1) ? c - 1 : c;
    // Here the pairs are shifted by one and capitals are odd: 0x13a gives 0x139.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17e))
        return (c & 1) ? c : c - 1;
    if (c >= 0x3b1 && c <= 0x3cb && c != 0x3c2)
        return c - 0x20;
    // Subtracting 0x20 would give 0x3a2, which is no letter, so final sigma shares the capital of
    // the ordinary sigma.
    if (c == 0x3c2) // final sigma
        return 0x3a3;
    if (c >= 0x430 && c <= 0x44f)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45f)
        return c - 0x50;
    return c;
}

std::string upperCharacter(std::string_view c)
{
    // Decoding it would treat the byte as a code point and encode it as two bytes, changing the
    // data.
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) >= 0x80)
        return std::string(c); // a stray byte stays as it is
    std::string out;
    encode(upper(decode(c)), out);
    return out;
}

bool isBlank(char c)
{
    // Control characters count as blank along with the space. Without the cast, bytes of
    // multi-byte characters could be negative where char is signed, and would be trimmed away.
    return static_cast<unsigned char>(c) <= 32;
}

// "-1234.5" style: optional sign, digits, optional point with digits, optional exponent.
bool looksNumeric(std::string_view s, size_t& intBegin, size_t& intEnd)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        ++i;
    intBegin = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    intEnd = i;
    // At least one digit must stand before the point, so ".5" is not numeric here.
    if (intEnd == intBegin)
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
    }
    // Anything left over, as in "12px", makes the whole text non-numeric.
    return i == s.size();
}

std::string groupByThree(std::string_view text, std::string_view separator)
{
    const auto chars = characters(text);
    std::vector<std::string_view> parts; // built from the right
    size_t taken = 0;
    for (size_t i = chars.size(); i-- > 0;) {
        parts.push_back(chars[i]);
        ++taken;
        // The i > 0 test keeps a separator from landing in front of the first character: "123456"
        // gives "123,456" with a comma. The separator is stored as one part, so reversing the
        // parts does not reverse its bytes.
        if (taken % 3 == 0 && i > 0)
            parts.push_back(separator);
    }
    std::string out;
    for (size_t i = parts.size(); i-- > 0;)
        out += parts[i];
    return out;
}

std::string twoDigits(long v)
{
    return v < 10 ? "0" + std::to_string(v) : std::to_string(v);
}

} // namespace

std::string StringUtil::mmssFormatTime(int seconds)
{
    // Negative times show as "00:00".
    const long total = seconds < 0 ? 0 : seconds;
    const long hours = total / 3600;
    const long rest = total - hours * 3600;
    const long minutes = rest / 60;
    const long secs = rest - minutes * 60;
    std::string out;
    // Hours appear only when there are some, and are not padded: 65 gives "01:05" and 3725 gives
    // "1:02:05".
    if (hours != 0)
        out = std::to_string(hours) + ":";
    return out + twoDigits(minutes) + ":" + twoDigits(secs);
}

std::string StringUtil::addDigitSeparators(const platform::Value& value, std::string_view separator)
{
    const std::string text = value.toString();
    size_t intBegin, intEnd;
    // Text that is not a number is grouped as a whole, counted in characters from its end.
    if (!looksNumeric(text, intBegin, intEnd))
        return groupByThree(text, separator);
    // Only the integer digits are grouped; sign, fraction and exponent are put back untouched.
    // "-1234.5" has its digits at 1 to 5 and becomes "-1,234.5" with a comma.
    return text.substr(0, intBegin) + groupByThree(std::string_view(text).substr(intBegin, intEnd - intBegin), separator) +
           text.substr(intEnd);
}

std::string StringUtil::compressNumber(int n)
{
    // Whole-number arithmetic, so 2999999 gives 2.9 and not a rounding of 2.999999.
    if (n > 1000000)
        return platform::numberToString((n / 100000) / 10.0) + "M";
    // Cuts and does not round: 1999 gives 19 / 10.0, so "1.9k". Exactly 1000 is not above the
    // limit and prints in full.
    if (n > 1000)
        return platform::numberToString((n / 100) / 10.0) + "k";
    return std::to_string(n);
}

std::string StringUtil::trim(std::string_view text)
{
    return ltrim(rtrim(text));
}

std::string StringUtil::ltrim(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return std::string(text.substr(i));
}

std::string StringUtil::rtrim(std::string_view text)
{
    size_t n = text.size();
    while (n > 0 && isBlank(text[n - 1]))
        --n;
    return std::string(text.substr(0, n));
}

std::string StringUtil::replace(std::string_view text, std::string_view find, std::string_view with)
{
    // An empty search text matches at each position without moving pos forward, so the loop below
    // would not end.
    if (find.empty())
        return std::string(text);
    std::string out;
    size_t pos = 0;
    // The search goes on after the match in the original text, so inserted text is not searched
    // again: "aaa" with "aa" replaced by "b" gives "ba".
    for (size_t hit; (hit = text.find(find, pos)) != std::string_view::npos; pos = hit + find.size()) {
        out += text.substr(pos, hit - pos);
        out += with;
    }
    out += text.substr(pos);
    return out;
}

std::string StringUtil::remove(std::string_view text, std::string_view find)
{
    return replace(text, find, "");
}

bool StringUtil::stringsAreEqual(std::string_view a, std::string_view b, bool caseSensitive)
{
    if (caseSensitive)
        return a == b;
    // Comparing capitals also makes the two small forms of sigma equal.
    return toUpperCase(a) == toUpperCase(b);
}

std::string StringUtil::escapeHTMLText(std::string_view text)
{
    // Ampersands are taken out first and put back last; replaced after the others, they would
    // include the ones that begin the new entities.
    std::string s = replace(text, "&", "|amp|");
    s = replace(s, "<", "&lt;");
    s = replace(s, ">", "&gt;");
    s = replace(s, "'", "&apos;");
    s = replace(s, "\"", "&quot;");
    return replace(s, "|amp|", "&amp;");
}

std::string StringUtil::stripHtml(std::string_view text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t j = i + 1;
            // A tag must close on its own line. An opening bracket with no closing one before the
            // line ends is kept as text, so "a < b" stays whole while "x<b>y" becomes "xy".
            while (j < text.size() && text[j] != '>' && text[j] != '\n' && text[j] != '\r')
                ++j;
            if (j < text.size() && text[j] == '>') {
                i = j + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

std::string StringUtil::capitalize(std::string_view text)
{
    if (text.empty())
        return {};
    // The first character may take several bytes, and they have to be changed together.
    const size_t n = sequenceLength(text, 0);
    return upperCharacter(text.substr(0, n)) + std::string(text.substr(n));
}

std::string StringUtil::addLeadingZero(double value)
{
    const std::string s = platform::numberToString(value);
    // 7 gives "07" and 9.5 gives "09.5", while 10 stays "10".
    return (value > -1 && value < 10) ? "0" + s : s;
}

std::string StringUtil::toUpperCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::string_view c : characters(text))
        out += upperCharacter(c);
    return out;
}

size_t StringUtil::length(std::string_view text)
{
    size_t n = 0;
    // Counts characters and not bytes; a malformed byte counts as one, as it does in characters().
    for (size_t i = 0; i < text.size(); i += sequenceLength(text, i))
        ++n;
    return n;
}

} // namespace core
