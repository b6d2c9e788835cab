#pragma once

#include "platform/display/DrawList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A drawing backend. Views never see it: textures reach it through NativeTexture, frames
// through the stage's render call.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Pixels are 0xAARRGGBB, row by row; null leaves the texture transparent. The caller keeps
    // the pixels (of createTexture and updateTexture) unchanged until the texture is updated or
    // destroyed: a backend may read them where they are.
    virtual void* createTexture(int width, int height, const uint32_t* pixels, bool renderTarget) = 0;
    virtual void updateTexture(void* handle, int width, int height, const uint32_t* pixels) = 0;
    // Replaces rows firstRow .. firstRow + rows - 1 of a texture `width` wide; pixels holds those rows.
    virtual void updateTextureRows(void* handle, int width, int firstRow, int rows, const uint32_t* pixels) = 0;
    virtual void destroyTexture(void* handle) = 0;
    // Draws the list into the target (null: the screen), cleared first when a colour is given.
    virtual void execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor) = 0;
    // Reads the target (null: the screen) as 0xAARRGGBB pixels; false when the backend keeps none.
    virtual bool readPixels(NativeTexture* target, int& width, int& height, std::vector<uint32_t>& out) = 0;
    virtual void present() {}
    // The screen lost its picture (a window uncovered, a screenshot of a backend that keeps none
    // between frames): the next frame is drawn and presented whole.
    virtual void invalidate() {}
    // Size of the screen in pixels.
    virtual void outputSize(int& width, int& height) const = 0;
    // Backend calls of the last execute.
    int drawCalls() const { return drawCalls_; }

    // The backend new textures are made on; a null backend when none was set.
    static std::shared_ptr<Renderer> current();
    static void setCurrent(std::shared_ptr<Renderer> renderer);

protected:
    int drawCalls_ = 0;
};

} // namespace platform
