#pragma once

#include "platform/display/Renderer.h"
#include "platform/display/ScreenDamage.h"
#include "platform/display/SoftRaster.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_map>

namespace platform {

// Draws on the CPU into pixels of its own: every texture and the screen are 0xAARRGGBB arrays,
// so a picture never depends on a driver. The screen keeps its picture from frame to frame:
// a frame redraws only the parts whose triangles changed (ScreenDamage), and a frame that changes
// nothing draws nothing and presents nothing.
class SoftRenderer : public Renderer, private ScreenDamage::TextureKeys {
public:
    // The screen's pixels and the parts of it changed since the last present.
    using Presenter = std::function<void(const PixelBuffer& screen, const std::vector<ClipBox>& changed)>;

    SoftRenderer(int width, int height);
    ~SoftRenderer() override;

    void* createTexture(int width, int height, const uint32_t* pixels, bool renderTarget) override;
    void updateTexture(void* handle, int width, int height, const uint32_t* pixels) override;
    void updateTextureRows(void* handle, int width, int firstRow, int rows, const uint32_t* pixels) override;
    void destroyTexture(void* handle) override;
    void execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor) override;
    bool readPixels(NativeTexture* target, int& width, int& height, std::vector<uint32_t>& out) override;
    void present() override;
    void outputSize(int& width, int& height) const override
    {
        width = width_;
        height = height_;
    }

    // Each side of the screen is kept within 1..MAX_SIDE.
    static constexpr int MAX_SIDE = 8192;
    // A new screen size: the next frame is drawn and presented whole. False, with the old
    // screen kept, when a picture of that size cannot be made.
    bool setOutputSize(int width, int height);
    // Where presented frames go (a window); none keeps them (an offscreen picture).
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    void invalidate() override;
    PixelBuffer screen() { return {screen_.get(), width_, height_}; }
    // The rasteriser's row loops: the fastest the processor has unless told; all draw the same.
    void useKernels(RasterKernels set) { raster_.useKernels(set); }
    // Pixels the last frame drew on the screen (0 when it changed nothing), and those of them it
    // cleared first (a part whose first picture sets every pixel of it needs no clear).
    long long lastScreenPixels() const { return lastScreenPixels_; }
    long long lastClearedPixels() const { return lastClearedPixels_; }

private:
    struct Pixels {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    using Buffer = std::unique_ptr<uint32_t, Pixels>;
    // A picture's pixels are read where their owner keeps them (NativeTexture's copy); one that
    // is drawn into or changed in part gets pixels of its own.
    struct Texture {
        int width, height;
        Buffer own;
        const uint32_t* pixels;
        uint64_t id, version = 0;
        // Texel boxes found opaque or not, for the version they were looked at in.
        uint64_t lookedAt = ~0ull;
        std::vector<std::pair<ClipBox, bool>> looked;
        uint32_t* writable();
        bool opaque(const ClipBox& texels);
    };
    // Every texture handed out and not yet destroyed: a texture that outlives its renderer
    // (it can no longer reach it to be destroyed) is freed with the renderer, as a GPU's would be.
    std::unordered_map<void*, std::unique_ptr<Texture>> live_;

    int width_ = 0, height_ = 0;
    Buffer screen_;
    uint64_t nextId_ = 1;
    SoftRaster raster_;
    ScreenDamage damage_;
    std::vector<ClipBox> unpresented_;
    bool presentWhole_ = true;
    long long lastScreenPixels_ = 0, lastClearedPixels_ = 0;
    Presenter presenter_;

    static Buffer allocate(int width, int height);
    Texture* textureOf(const NativeTexture* texture) const;
    uint64_t keyOf(const NativeTexture* texture) const override;
    void draw(const DrawList& list, const PixelBuffer& target, const ClipBox& within,
              const std::vector<ClipBox>* commandBounds);
    ClipBox commandClip(const DrawList& list, size_t k, const ClipBox& within,
                        const std::vector<ClipBox>* commandBounds) const;
    bool setsEveryPixel(const DrawList& list, const ClipBox& part, const std::vector<ClipBox>* commandBounds);
};

} // namespace platform
