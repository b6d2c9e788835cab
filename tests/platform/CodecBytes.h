#pragma once

#include "platform/value/Value.h"

#include <initializer_list>
#include <string_view>

namespace codectest {

// Hand-built byte strings: numbers are bytes, text pieces are copied as they are.
struct Piece {
    Piece(int b) : text(), byte(b), isText(false) {}
    Piece(const char* s) : text(s), byte(0), isText(true) {}
    std::string_view text;
    int byte;
    bool isText;
};

inline platform::Bytes bytes(std::initializer_list<Piece> pieces)
{
    platform::Bytes out;
    for (const Piece& p : pieces) {
        if (p.isText)
            out.insert(out.end(), p.text.begin(), p.text.end());
        else
            out.push_back(static_cast<uint8_t>(p.byte));
    }
    return out;
}

} // namespace codectest
