#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The coverage (0..255) of one line of text, row by row, its top-left at the line's top-left.
struct LineCoverage {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;
};

// What a text field asks of a font: metrics at a size, and (for outline faces) coverage of a line.
class Font {
public:
    virtual ~Font() = default;

    virtual bool isBitmap() const = 0;
    virtual float lineHeight(float size, bool bold) = 0;
    virtual float measure(std::string_view utf8, float size, bool bold, bool kerning) = 0;
    // Faces without outlines draw nothing here.
    virtual LineCoverage lineCoverage(std::string_view utf8, float size, bool bold, bool italic, bool underline,
                                      bool kerning)
    {
        return {};
    }
    // Adds the line's coverage into a buffer of width x height, its top-left at (x, y).
    void rasterizeLine(std::string_view utf8, float size, bool bold, bool italic, bool underline, bool kerning, int x,
                       int y, std::vector<uint8_t>& coverage, int width, int height)
    {
        const LineCoverage line = lineCoverage(utf8, size, bold, italic, underline, kerning);
        for (int row = 0; row < line.height; ++row) {
            const int ty = y + row;
            if (ty < 0 || ty >= height)
                continue;
            for (int col = 0; col < line.width; ++col) {
                const int tx = x + col;
                if (tx < 0 || tx >= width)
                    continue;
                uint8_t& dst = coverage[static_cast<size_t>(ty) * width + tx];
                const int sum = dst + line.alpha[static_cast<size_t>(row) * line.width + col];
                dst = static_cast<uint8_t>(sum > 255 ? 255 : sum);
            }
        }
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
