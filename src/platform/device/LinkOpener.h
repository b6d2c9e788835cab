#pragma once

#include <string>
#include <string_view>

namespace platform {

// Opens an outside link or the mail composer. Only http, https and mailto addresses are opened.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;

    // False, and nothing opens, for a refused address or when the system cannot open it.
    bool open(const std::string& url);
    // A store page named by a download: https or a store's own scheme (itms-apps, itms-appss,
    // market, amzn) and nothing else; false when refused or not opened.
    bool openStorePage(const std::string& url);

    // An http, https or mailto address without blanks or control characters.
    static bool isAllowed(std::string_view url);
    static bool isStoreAddress(std::string_view url);
    // Percent-encodes every byte but the unreserved characters (letters, digits, "-._~").
    static std::string percentEncode(std::string_view text, std::string_view alsoKeep = {});

protected:
    virtual bool launch(const std::string& url) = 0;
};

} // namespace platform
