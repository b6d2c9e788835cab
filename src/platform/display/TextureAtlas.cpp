/*
 * Turns atlas XML into a map, sorted by name, of textures that all view one picture. fromFile
 * reads the XML, finds the picture through readImagePath, loads it, then passes both to the
 * constructor, which parses the XML again and registers each entry through addRegion. Lookups then
 * read only the map.
 */
#include "platform/display/TextureAtlas.h"

#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace platform {

namespace {
// The returned node points into doc, so the caller must keep doc alive while using it.
pugi::xml_node parseRoot(pugi::xml_document& doc, const std::string& xml)
{
    pugi::xml_parse_result r = doc.load_string(xml.c_str());
    if (!r)
        throw std::runtime_error(std::string("atlas XML: ") + r.description());
    pugi::xml_node root = doc.child("TextureAtlas");
    if (!root)
        throw std::runtime_error("atlas XML: no TextureAtlas element");
    return root;
}
} // namespace

TextureAtlas::TextureAtlas(spTexture texture, const std::string& xml) : texture_(std::move(texture))
{
    pugi::xml_document doc;
    pugi::xml_node root = parseRoot(doc, xml);
    imagePath_ = root.attribute("imagePath").as_string();
    for (pugi::xml_node n : root.children("SubTexture")) {
        std::string name = n.attribute("name").as_string();
        if (name.empty())
            continue;
        Rectangle region(n.attribute("x").as_float(), n.attribute("y").as_float(), n.attribute("width").as_float(),
                         n.attribute("height").as_float());
        std::optional<Rectangle> frame;
        // Both frame sizes must be present and positive. Otherwise the entry counts as untrimmed
        // and shows at its region's own size.
        if (n.attribute("frameWidth") && n.attribute("frameHeight")) {
            Rectangle f(n.attribute("frameX").as_float(), n.attribute("frameY").as_float(),
                        n.attribute("frameWidth").as_float(), n.attribute("frameHeight").as_float());
            if (f.width > 0 && f.height > 0)
                frame = f;
        }
        addRegion(name, region, frame, n.attribute("rotated").as_bool());
    }
}

std::string TextureAtlas::readImagePath(const std::string& xml)
{
    pugi::xml_document doc;
    return parseRoot(doc, xml).attribute("imagePath").as_string();
}

std::shared_ptr<TextureAtlas> TextureAtlas::fromFile(const std::string& xmlPath)
{
    std::ifstream in(xmlPath, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read atlas " + xmlPath);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string xml = ss.str();
    std::string dir;
    // The slash is kept in dir: "art/ui.xml" with imagePath "ui.png" loads "art/ui.png". Without a
    // slash, dir stays empty and imagePath is used as it is.
    if (auto slash = xmlPath.find_last_of('/'); slash != std::string::npos)
        dir = xmlPath.substr(0, slash + 1);
    return std::make_shared<TextureAtlas>(Texture::fromFile(dir + readImagePath(xml)), xml);
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame, bool rotated)
{
    // A repeated name replaces the earlier region; textures already handed out stay valid through
    // their shared pointers.
    regions_[name] = Texture::fromTexture(texture_, region, frame, rotated);
}

spTexture TextureAtlas::getTexture(const std::string& name) const
{
    // An unknown name gives null, not an exception.
    auto it = regions_.find(name);
    return it == regions_.end() ? nullptr : it->second;
}

std::vector<spTexture> TextureAtlas::getTextures(const std::string& prefix) const
{
    std::vector<spTexture> out;
    // Names sharing a prefix sit next to each other in a sorted map, so the walk starts at the
    // first candidate and stops at the first mismatch. An empty prefix matches every name. The
    // order is by characters: "walk10" comes before "walk2".
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->second);
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
        out.push_back(it->first);
    return out;
}

} // namespace platform
