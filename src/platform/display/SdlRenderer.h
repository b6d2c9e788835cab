#pragma once

#include "platform/display/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

// Draws through an SDL_Renderer (hardware or software) with SDL_RenderGeometry, one call per
// draw command. Does not own the SDL renderer unless told to.
class SdlRenderer : public Renderer {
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
    void outputSize(int& width, int& height) const override;

    // Draws the frame into a picture of its own of this size instead of the renderer's output
    // (headless): the picture can be made anew at any size, and the textures stay. False, with
    // the old picture kept, when one of that size cannot be made.
    bool useCanvas(int width, int height);
    SDL_Renderer* sdl() const { return renderer_; }
    bool isSoftware() const { return software_; }

private:
    SDL_Renderer* renderer_;
    bool owns_;
    bool software_ = false;
    bool customBlend_ = true; // erase through a composed blend mode, when the backend has it
    // The headless frame's picture, or none to draw to the output.
    SDL_Texture* canvas_ = nullptr;
    int canvasW_ = 0, canvasH_ = 0;

    void eraseOnCpu(const DrawList& list, const DrawCommand& cmd, NativeTexture* target);
    void drawCommand(const DrawList& list, const DrawCommand& cmd, SDL_Texture* tex, int blendMode);
};

} // namespace platform
