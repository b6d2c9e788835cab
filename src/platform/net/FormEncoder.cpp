/*
 * Builds form bodies by turning a value's members into name and text pairs, then escaping and
 * joining them in the order given.
 */
#include "platform/net/FormEncoder.h"

namespace platform {

std::string FormEncoder::textOf(const Value& v)
{
    if (v.isNullish())
        return "null";
    return v.toString();
}

std::string FormEncoder::escape(std::string_view text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Read as unsigned so that bytes from 128 up give a table index of 0 to 15 after the shift.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '*') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Works byte by byte: "&" becomes %26, and a two-byte UTF-8 character C3 A9 becomes
            // %C3%A9.
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FormEncoder::encode(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    for (auto& [k, v] : pairs) {
        // Each pair adds at least "=", so out is empty only before the first one.
        if (!out.empty())
            out += '&';
        out += escape(k);
        out += '=';
        out += escape(v);
    }
    return out;
}

std::string FormEncoder::encode(const Value& values)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (values.isObject() || values.isArray())
        for (const auto& k : values.keys())
            pairs.emplace_back(k, textOf(values.get(k)));
    return encode(pairs);
}

} // namespace platform
