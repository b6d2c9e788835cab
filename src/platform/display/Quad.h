#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"

#include <array>

namespace platform {

// A filled rectangle of its own size; each corner may have its own colour (0xRRGGBB).
class Quad : public DisplayObject {
public:
    Quad(float width, float height, uint32_t color = 0xFFFFFF);

    uint32_t color() const { return colors_[0]; }
    void setColor(uint32_t rgb) { colors_.fill(rgb & 0xFFFFFF); }
    // Corners 0..3: top-left, top-right, bottom-left, bottom-right.
    uint32_t vertexColor(int corner) const { return colors_[corner & 3]; }
    void setVertexColor(int corner, uint32_t rgb) { colors_[corner & 3] = rgb & 0xFFFFFF; }
    // The size before scaling.
    float naturalWidth() const { return w_; }
    float naturalHeight() const { return h_; }
    void setNaturalSize(float w, float h) { w_ = w; h_ = h; }

    void render(Painter& painter) override;

protected:
    Rectangle localBounds() override { return {0, 0, w_, h_}; }
    void fillCorners(Corner c[4]) const;

private:
    float w_, h_;
    std::array<uint32_t, 4> colors_;
};

using spQuad = std::shared_ptr<Quad>;

} // namespace platform
