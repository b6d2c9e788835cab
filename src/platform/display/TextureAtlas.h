#pragma once

#include "platform/display/Texture.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

// Named regions of one picture, read from <TextureAtlas imagePath><SubTexture name x y width
// height [frameX frameY frameWidth frameHeight] [rotated]/></TextureAtlas>.
class TextureAtlas {
public:
    // Throws std::runtime_error on XML it cannot read; entries without a name are skipped.
    TextureAtlas(spTexture texture, const std::string& xml);
    // Reads the XML file and the picture its imagePath names, beside it.
    static std::shared_ptr<TextureAtlas> fromFile(const std::string& xmlPath);

    spTexture getTexture(const std::string& name) const;
    // Every texture whose name starts with prefix, in name order (frames of a clip).
    std::vector<spTexture> getTextures(const std::string& prefix = "") const;
    std::vector<std::string> getNames(const std::string& prefix = "") const;
    const std::string& imagePath() const { return imagePath_; }
    const spTexture& texture() const { return texture_; }
    void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt,
                   bool rotated = false);

    // Only the imagePath attribute, so a loader can fetch the picture before building the atlas.
    static std::string readImagePath(const std::string& xml);

private:
    spTexture texture_;
    std::string imagePath_;
    std::map<std::string, spTexture> regions_;
};

using spTextureAtlas = std::shared_ptr<TextureAtlas>;

} // namespace platform
