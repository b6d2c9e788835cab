#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/Texture.h"

#include <optional>

namespace platform {

class DisplayObject;

// A texture that display objects are drawn into; images show it like any other texture.
class RenderTexture {
public:
    // Each side is kept within 1..MAX_SIDE.
    static constexpr int MAX_SIDE = 4096;
    RenderTexture(int width, int height);

    const spTexture& texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Draws object with its own transform (or matrix, when given, in place of it) and alpha;
    // blend, when given, overrides the object's (Erase cuts away what is already there).
    void draw(DisplayObject& object, const Matrix* matrix = nullptr, std::optional<BlendMode> blend = std::nullopt);
    // Fills with the colour (0xRRGGBB) at the alpha; transparent by default.
    void clear(uint32_t color = 0, float alpha = 0);
    // The pixels as drawn, 0xAARRGGBB; empty on a backend that keeps none.
    std::vector<uint32_t> readPixels() const;

private:
    int width_, height_;
    std::shared_ptr<NativeTexture> native_;
    spTexture texture_;
};

using spRenderTexture = std::shared_ptr<RenderTexture>;

} // namespace platform
