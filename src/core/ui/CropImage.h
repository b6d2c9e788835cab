#pragma once

#include "platform/display/Image.h"

#include <array>

namespace core {

// An image whose corners show chosen texture coordinates (0..1 across its texture), so a meter
// can show part of its picture at the picture's own scale instead of squeezing all of it.
class CropImage : public platform::Image {
public:
    // Corners 0..3: top-left, top-right, bottom-left, bottom-right.
    enum Corner { TOP_LEFT = 0, TOP_RIGHT = 1, BOTTOM_LEFT = 2, BOTTOM_RIGHT = 3 };

    explicit CropImage(platform::spTexture texture) : Image(std::move(texture)) {}

    platform::Point texCoords(int corner) const { return coords_[corner & 3]; }
    void setTexCoords(int corner, float u, float v) { coords_[corner & 3] = platform::Point(u, v); }

    void render(platform::Painter& painter) override;

private:
    std::array<platform::Point, 4> coords_{platform::Point(0, 0), platform::Point(1, 0), platform::Point(0, 1),
                                           platform::Point(1, 1)};
};

using spCropImage = std::shared_ptr<CropImage>;

} // namespace core
