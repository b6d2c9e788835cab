/*
 * Reads the font XML once, in the constructor, into glyph and kerning tables keyed by code point,
 * and the later lookups answer from those tables. Metrics stay in the units of the file; measure()
 * sums them there and scales the total once to the size asked for.
 */
#include "platform/display/BitmapFont.h"

#include <pugixml.hpp>

#include <cmath>
#include <stdexcept>

namespace platform {

BitmapFont::BitmapFont(spTexture texture, const std::string& xml) : texture_(std::move(texture))
{
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_string(xml.c_str());
    if (!r)
        throw std::runtime_error(std::string("bitmap font XML: ") + r.description());
    pugi::xml_node font = doc.child("font");
    if (!font)
        throw std::runtime_error("bitmap font XML: no font element");
    face_ = font.child("info").attribute("face").as_string();
    // BMFont files can carry a negative size; the magnitude is what scaling needs.
    size_ = std::fabs(font.child("info").attribute("size").as_float());
    lineHeight_ = font.child("common").attribute("lineHeight").as_float();
    base_ = font.child("common").attribute("base").as_float();
    // With no usable size the line height stands in, then 1, so that scaleFor() has a positive
    // divisor.
    if (size_ <= 0)
        size_ = lineHeight_ > 0 ? lineHeight_ : 1;
    for (pugi::xml_node c : font.child("chars").children("char")) {
        uint32_t id = c.attribute("id").as_uint();
        Rectangle region(c.attribute("x").as_float(), c.attribute("y").as_float(), c.attribute("width").as_float(),
                         c.attribute("height").as_float());
        Glyph g;
        // A glyph without area, such as a space, has no picture but keeps its advance, so whoever
        // draws must expect a null texture.
        g.texture = region.width > 0 && region.height > 0 && texture_ ? Texture::fromTexture(texture_, region) : nullptr;
        g.xOffset = c.attribute("xoffset").as_float();
        g.yOffset = c.attribute("yoffset").as_float();
        g.xAdvance = c.attribute("xadvance").as_float();
        g.width = region.width;
        g.height = region.height;
        // A repeated id replaces the earlier glyph.
        glyphs_[id] = std::move(g);
    }
    for (pugi::xml_node k : font.child("kernings").children("kerning"))
        kernings_[{k.attribute("first").as_uint(), k.attribute("second").as_uint()}] = k.attribute("amount").as_float();
}

const BitmapFont::Glyph* BitmapFont::glyph(uint32_t cp) const
{
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(uint32_t first, uint32_t second) const
{
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

float BitmapFont::measure(std::string_view utf8, float size, bool, bool useKerning)
{
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        // Moves i past the character it reads; the loop has no other step.
        uint32_t cp = nextCodePoint(utf8, i);
        if (useKerning && prev)
            w += kerning(prev, cp);
        // An unknown character takes the width of "?", or none if the font lacks that too. Kerning
        // still uses the real code point.
        if (const Glyph* g = glyph(cp))
            w += g->xAdvance;
        else if (const Glyph* q = glyph('?'))
            w += q->xAdvance;
        prev = cp;
    }
    // With a native size of 32, advances 20 and 22 and a kerning of -2 sum to 40, which at size 16
    // measures 20.
    return w * scaleFor(size);
}

} // namespace platform
