#pragma once

#include "platform/display/Font.h"
#include "platform/display/Texture.h"

#include <map>
#include <unordered_map>

namespace platform {

// A font drawn from glyph pictures, read from the BMFont XML form (one page). Glyphs are
// white and take the text colour as a tint.
class BitmapFont : public Font {
public:
    struct Glyph {
        spTexture texture;
        float xOffset, yOffset, xAdvance, width, height;
    };

    // Throws std::runtime_error on XML it cannot read.
    BitmapFont(spTexture texture, const std::string& xml);

    bool isBitmap() const override { return true; }
    float lineHeight(float size, bool bold) override { return lineHeight_ * scaleFor(size); }
    float measure(std::string_view utf8, float size, bool bold, bool kerning) override;

    const Glyph* glyph(uint32_t codePoint) const;
    float kerning(uint32_t first, uint32_t second) const;
    // Size the glyphs were drawn at; a field's size scales them from it.
    float nativeSize() const { return size_; }
    float baseline() const { return base_; }
    float scaleFor(float size) const { return size > 0 && size_ > 0 ? size / size_ : 1; }
    const std::string& face() const { return face_; }
    const spTexture& texture() const { return texture_; }

private:
    spTexture texture_;
    std::string face_;
    float size_ = 0, lineHeight_ = 0, base_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::map<std::pair<uint32_t, uint32_t>, float> kernings_;
};

} // namespace platform
