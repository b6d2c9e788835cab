#pragma once

#include "platform/display/Renderer.h"
#include "platform/display/ScreenDamage.h"

#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Draws through an SDL_Renderer of a graphics card with SDL_RenderGeometry, one call per draw
// command (SoftRenderer draws without one). Does not own the SDL renderer unless told to. A
// frame that would show the same picture as the last one is neither drawn nor presented.
class SdlRenderer : public Renderer, private ScreenDamage::TextureKeys {
public:
    SdlRenderer(SDL_Renderer* renderer, bool owns = false);
    ~SdlRenderer() override;

    void* createTexture(int width, int height, const uint32_t* pixels, bool renderTarget) override;
    void updateTexture(void* handle, int width, int height, const uint32_t* pixels) override;
    void updateTextureRows(void* handle, int width, int firstRow, int rows, const uint32_t* pixels) override;
    void destroyTexture(void* handle) override;
    void execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor) override;
    bool readPixels(NativeTexture* target, int& width, int& height, std::vector<uint32_t>& out) override;
    void present() override;
    void invalidate() override { damage_.invalidate(); }
    void outputSize(int& width, int& height) const override;

    SDL_Renderer* sdl() const { return renderer_; }

private:
    SDL_Renderer* renderer_;
    bool owns_;
    bool customBlend_ = true; // erase through a composed blend mode, when the backend has it
    ScreenDamage damage_;
    bool drawn_ = false; // since the last present
    // Each texture's identity and the version of its contents, for the frame comparison.
    std::unordered_map<void*, std::pair<uint64_t, uint64_t>> versions_;
    uint64_t nextId_ = 1;

    uint64_t keyOf(const NativeTexture* texture) const override;

    void eraseOnCpu(const DrawList& list, const DrawCommand& cmd, NativeTexture* target);
    void drawCommand(const DrawList& list, const DrawCommand& cmd, SDL_Texture* tex, int blendMode);
};

} // namespace platform
