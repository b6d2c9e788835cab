#pragma once

#include "platform/display/Renderer.h"

namespace platform {

// Keeps sizes only: textures are tokens and frames are counted, not drawn. Lets every view be
// built, laid out, touched and measured without a window.
class NullRenderer : public Renderer {
public:
    NullRenderer(int width = 768, int height = 1024) : width_(width), height_(height) {}

    void* createTexture(int width, int height, const uint32_t* pixels, bool renderTarget) override;
    void updateTexture(void*, int, int, const uint32_t*) override {}
    void updateTextureRows(void*, int, int, int, const uint32_t*) override {}
    void destroyTexture(void*) override { --liveTextures_; }
    void execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor) override;
    bool readPixels(NativeTexture*, int&, int&, std::vector<uint32_t>&) override { return false; }
    void outputSize(int& width, int& height) const override
    {
        width = width_;
        height = height_;
    }
    int liveTextures() const { return liveTextures_; }
    uint64_t framesExecuted() const { return executed_; }

private:
    int width_, height_;
    uintptr_t nextHandle_ = 1;
    int liveTextures_ = 0;
    uint64_t executed_ = 0;
};

} // namespace platform
