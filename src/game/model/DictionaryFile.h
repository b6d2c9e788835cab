#pragma once

#include "platform/value/Value.h"

#include <optional>
#include <string_view>

namespace game {

// Reads the two word lists out of an inflated word-list file: one AMF3 object whose WORDS and
// TUTORIAL_WORDS properties are texts. The usual layout of that object (inline traits, inline
// strings) is read in place, without copying megabytes of words; anything else goes through the
// full AMF3 reader. Throws platform::DecodeError for what is no such object.
class DictionaryFile {
public:
    struct Lists {
        std::string_view words;    // "" when the property is missing or not a text
        std::string_view tutorial;
        platform::Value decoded;   // holds the texts when the full reader was needed
    };

    // The views point into `inflated` (or into `decoded`), which must outlive them.
    static Lists read(const platform::Bytes& inflated);

private:
    static std::optional<Lists> readInPlace(const platform::Bytes& inflated);
};

} // namespace game
