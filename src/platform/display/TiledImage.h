#pragma once

#include "platform/display/Image.h"

namespace platform {

// A texture repeated over a box (partial tiles at the right and bottom edges). Width and height
// set the box; tileScale scales each tile.
class TiledImage : public Image {
public:
    TiledImage(spTexture texture, float width, float height, float tileScale = 1);

    float tileScale() const { return tileScale_; }
    void setTileScale(float s) { tileScale_ = s > 0 ? s : 1; }
    float width() override;
    float height() override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    void render(Painter& painter) override;

private:
    float tileScale_;
};

using spTiledImage = std::shared_ptr<TiledImage>;

} // namespace platform
