#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a text field asks of a font: metrics at a size, and (for outline faces) coverage of a line.
class Font {
public:
    virtual ~Font() = default;

    virtual bool isBitmap() const = 0;
    virtual float lineHeight(float size, bool bold) = 0;
    virtual float measure(std::string_view utf8, float size, bool bold, bool kerning) = 0;
    // Adds the line's coverage (0..255) into a buffer of width x height, its top-left at (x, y).
    // Faces without outlines draw nothing here.
    virtual void rasterizeLine(std::string_view utf8, float size, bool bold, bool italic, bool underline, bool kerning,
                               int x, int y, std::vector<uint8_t>& coverage, int width, int height)
    {
    }
};

// Decodes one code point and moves i past it; a broken byte counts as itself.
inline uint32_t nextCodePoint(std::string_view s, size_t& i)
{
    auto b = static_cast<uint8_t>(s[i++]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    uint32_t cp = extra == 3 ? b & 7 : extra == 2 ? b & 15 : extra == 1 ? b & 31 : b;
    for (int k = 0; k < extra && i < s.size(); ++k)
        cp = (cp << 6) | (static_cast<uint8_t>(s[i++]) & 63);
    return cp;
}

} // namespace platform
