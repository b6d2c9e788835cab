#pragma once

#include "platform/display/Sprite.h"
#include "platform/display/Texture.h"

#include <memory>

namespace game {

// One ground picture of the map, drawn as tiles: the software renderer copies pictures magnified
// past about a thousand pixels from the wrong place, and a portrait screen magnifies a whole
// section past that.
class MapSection : public platform::Sprite {
public:
    static constexpr int TILES = 4;

    MapSection(platform::spTexture texture, float side);
    const platform::spTexture& texture() const { return texture_; }

private:
    platform::spTexture texture_;
};

using spMapSection = std::shared_ptr<MapSection>;

} // namespace game
