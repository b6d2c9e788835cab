/*
 * Draws display objects into a texture through the current renderer. draw() records the object
 * into a DrawList with a Painter and runs that list against native_; clear() runs an empty list
 * with a clear colour, and readPixels() asks the same renderer for the result.
 */
#include "platform/display/RenderTexture.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Painter.h"
#include "platform/display/Renderer.h"

#include <algorithm>

namespace platform {

RenderTexture::RenderTexture(int width, int height)
    : width_(std::clamp(width, 1, MAX_SIDE)), height_(std::clamp(height, 1, MAX_SIDE)), native_(std::make_shared<NativeTexture>(width_, height_, std::vector<uint32_t>{}, true)),
      texture_(Texture::fromNative(native_))
{
}

void RenderTexture::draw(DisplayObject& object, const Matrix* matrix, std::optional<BlendMode> blend)
{
    DrawList list;
    Painter painter(list, Matrix(), width_, height_);
    struct Saved {
        float x, y, sx, sy, kx, ky, r;
    } saved{object.x(), object.y(), object.scaleX(), object.scaleY(), object.skewX(), object.skewY(), object.rotation()};
    BlendMode savedBlend = object.blendMode();
    // The matrix is written into the object's own transform, so the seven values saved above must
    // be put back after recording.
    if (matrix)
        object.setTransformationMatrix(*matrix);
    if (blend)
        object.setBlendMode(*blend);
    painter.drawObject(object);
    if (matrix) {
        object.setPosition(saved.x, saved.y);
        object.setScaleX(saved.sx);
        object.setScaleY(saved.sy);
        object.setSkewX(saved.kx);
        object.setSkewY(saved.ky);
        object.setRotation(saved.r);
    }
    if (blend)
        object.setBlendMode(savedBlend);
    // No clear colour is passed, so successive draws pile up on what the texture already holds.
    Renderer::current()->execute(list, native_.get(), std::nullopt);
}

void RenderTexture::clear(uint32_t color, float alpha)
{
    DrawList empty;
    // Rounds to the nearest step: an alpha of 0.5 gives 127.5 + 0.5 = 128.
    uint32_t a = static_cast<uint32_t>(alpha * 255.0f + 0.5f);
    Renderer::current()->execute(empty, native_.get(), (a << 24) | (color & 0xFFFFFF));
}

std::vector<uint32_t> RenderTexture::readPixels() const
{
    std::vector<uint32_t> out;
    int w = 0, h = 0;
    if (!Renderer::current()->readPixels(native_.get(), w, h, out))
        out.clear();
    return out;
}

} // namespace platform
