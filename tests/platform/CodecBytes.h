#pragma once

#include "platform/value/Value.h"

#include <initializer_list>
#include <string_view>

namespace codectest {

// Hand-built byte strings: numbers are bytes, text chunks are copied as they are.
struct Chunk {
    Chunk(int b) : text(), byte(b), isText(false) {}
    Chunk(const char* s) : text(s), byte(0), isText(true) {}
    std::string_view text;
    int byte;
    bool isText;
};

inline platform::Bytes bytes(std::initializer_list<Chunk> chunks)
{
    platform::Bytes out;
    for (const Chunk& c : chunks) {
        if (c.isText)
            out.insert(out.end(), c.text.begin(), c.text.end());
        else
            out.push_back(static_cast<uint8_t>(c.byte));
    }
    return out;
}

} // namespace codectest
