#pragma once

#include "platform/display/Quad.h"
#include "platform/display/Texture.h"

namespace platform {

// A texture drawn in a box, tinted by its colour (white shows it as it is).
class Image : public Quad {
public:
    explicit Image(spTexture texture);

    const spTexture& texture() const { return texture_; }
    // Keeps the present size; call readjustSize to take the new texture's.
    void setTexture(spTexture texture);
    void readjustSize();
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s) { smoothing_ = s; }

    void render(Painter& painter) override;

protected:
    void releaseResources() override { texture_.reset(); }

private:
    spTexture texture_;
    bool smoothing_ = true;
};

using spImage = std::shared_ptr<Image>;

} // namespace platform
