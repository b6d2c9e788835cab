#pragma once

#include "platform/value/Value.h"

#include <string>
#include <string_view>

namespace core {

// Formatting of times and numbers for display, trimming and replacing. Text is UTF-8; a
// "character" is a code point. Upper case is the same for every language (no C locale): Latin,
// Greek and Cyrillic letters map one to one, and letters without a single upper form (ß) stay.
class StringUtil {
public:
    // [h:]mm:ss; hours appear only when not 0 and have no upper limit. Below 0 reads as 00:00.
    static std::string mmssFormatTime(int seconds);
    // The value's text with the separator before every group of three characters from the right.
    // For a number's text only the digits before the point are grouped, after any sign.
    static std::string addDigitSeparators(const platform::Value& value, std::string_view separator = ",");
    // Above a million: millions cut to one decimal and "M"; above a thousand likewise with "k".
    static std::string compressNumber(int n);

    // Without the leading or trailing characters of code 32 or below.
    static std::string trim(std::string_view text);
    static std::string ltrim(std::string_view text);
    static std::string rtrim(std::string_view text);
    // Every occurrence of find, left to right, without overlap; an empty find changes nothing.
    static std::string replace(std::string_view text, std::string_view find, std::string_view with);
    static std::string remove(std::string_view text, std::string_view find);
    static bool stringsAreEqual(std::string_view a, std::string_view b, bool caseSensitive);
    // & < > ' and the double quote as entities. Ampersands pass through the marker "|amp|" so the
    // entities written in between are not escaped again.
    static std::string escapeHTMLText(std::string_view text);
    // Removes every "<" up to the nearest ">" on the same line.
    static std::string stripHtml(std::string_view text);
    static std::string capitalize(std::string_view text);
    // "0" in front of values above -1 and below 10: 7 gives "07".
    static std::string addLeadingZero(double value);

    static std::string toUpperCase(std::string_view text);
    // Number of code points.
    static size_t length(std::string_view text);
};

} // namespace core
