#pragma once

#include "platform/display/Image.h"

namespace platform {

// A texture cut by a grid (the centre rectangle, in texture coordinates) into nine parts: the
// corners keep their size, the edges stretch along one axis, the centre along both. Width and
// height set the size directly instead of scaling.
class Scale9Image : public Image {
public:
    Scale9Image(spTexture texture, const Rectangle& grid);

    const Rectangle& grid() const { return grid_; }
    // Cuts again (used when the texture changes).
    void setGrid(const Rectangle& grid) { grid_ = grid; }

    float width() override;
    float height() override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    void render(Painter& painter) override;

private:
    Rectangle grid_;
};

using spScale9Image = std::shared_ptr<Scale9Image>;

} // namespace platform
