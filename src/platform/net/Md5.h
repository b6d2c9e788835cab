#pragma once

#include <string>
#include <string_view>

namespace platform {

// The digest the web endpoints sign their requests with.
class Md5 {
public:
    // Lowercase hexadecimal digest of the bytes of the text.
    static std::string hex(std::string_view text);
};

} // namespace platform
