/*
 * Gates the addresses handed to the system: open() and openStorePage() each run their own static
 * check first, and the string reaches the subclass's launch() unchanged once that passes. Both
 * checks match the scheme without regard to case, require something after it, and refuse blanks
 * and control bytes anywhere in the address. percentEncode() is not applied on either path, so
 * text with blanks has to be encoded before it goes into an address.
 */
#include "platform/device/LinkOpener.h"

#include <cctype>

namespace platform {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool LinkOpener::isAllowed(std::string_view url)
{
    std::string_view rest;
    if (startsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (startsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else if (startsWithNoCase(url, "mailto:"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty())
        return false;
    // Read as unsigned, bytes from 0x80 up pass; where char is signed they would be negative and
    // fall under the 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

bool LinkOpener::isStoreAddress(std::string_view url)
{
    bool known = false;
    for (std::string_view scheme : {"https://", "itms-apps://", "itms-appss://", "market://", "amzn://"})
        if (startsWithNoCase(url, scheme) && url.size() > scheme.size())
            known = true;
    if (!known)
        return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return false;
    return true;
}

bool LinkOpener::openStorePage(const std::string& url)
{
    return isStoreAddress(url) && launch(url);
}

std::string LinkOpener::percentEncode(std::string_view text, std::string_view alsoKeep)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
            alsoKeep.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High four bits first: a space, 0x20, becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool LinkOpener::open(const std::string& url)
{
    if (!isAllowed(url))
        return false;
    return launch(url);
}

} // namespace platform
