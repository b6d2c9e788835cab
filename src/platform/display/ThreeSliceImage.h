#pragma once

#include "platform/display/Image.h"

namespace platform {

// A texture cut in three along one axis at two positions (texture coordinates): the ends keep
// their size, the middle stretches. Across the axis it scales as a whole. Width and height set
// the size directly.
class ThreeSliceImage : public Image {
public:
    enum class Direction { Horizontal, Vertical };

    ThreeSliceImage(spTexture texture, float firstCut, float secondCut, Direction direction = Direction::Horizontal);

    Direction direction() const { return direction_; }
    float width() override;
    float height() override;
    void setWidth(float w) override;
    void setHeight(float h) override;
    void render(Painter& painter) override;

private:
    float first_, second_;
    Direction direction_;
};

using spThreeSliceImage = std::shared_ptr<ThreeSliceImage>;

} // namespace platform
