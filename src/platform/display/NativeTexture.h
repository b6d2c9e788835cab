#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Renderer;

// One backend texture with a CPU copy of its pixels (kept so the grey and white copies that
// the colour effects draw with can be made when first needed). Frees itself.
class NativeTexture {
public:
    // pixels may be empty (a render target, or a texture whose pixels are not needed again).
    NativeTexture(int width, int height, std::vector<uint32_t> pixels, bool renderTarget = false);
    ~NativeTexture();
    NativeTexture(const NativeTexture&) = delete;
    NativeTexture& operator=(const NativeTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isRenderTarget() const { return renderTarget_; }
    void* handle() const { return handle_; }
    const std::vector<uint32_t>& pixels() const { return pixels_; }
    void update(std::vector<uint32_t> pixels);
    // The backend it was made on; a backend draws only its own textures.
    const Renderer* owner() const { return owner_; }

    // Luminance copy for desaturation and a white silhouette for additive brightness; null
    // when no pixels are kept. Only the rows from v0 to v1 (shares of the height) are made
    // sure of: a big atlas's copy is filled a band at a time, as draws need them, straight into
    // the backend's texture (the copy keeps no pixels).
    NativeTexture* greyCopy(float v0 = 0, float v1 = 1);
    NativeTexture* whiteCopy(float v0 = 0, float v1 = 1);

    // Last filtering the backend applied to it, so it is set only on change.
    int appliedScaleMode = -1;

private:
    int width_, height_;
    bool renderTarget_;
    std::vector<uint32_t> pixels_;
    std::weak_ptr<Renderer> renderer_;
    const Renderer* owner_ = nullptr;
    void* handle_ = nullptr;
    std::unique_ptr<NativeTexture> grey_, white_;
    // Which bands of BAND_ROWS rows each copy has filled.
    static constexpr int BAND_ROWS = 64;
    std::vector<bool> greyBands_, whiteBands_;

    NativeTexture* derivedCopy(std::unique_ptr<NativeTexture>& copy, std::vector<bool>& bands, float v0, float v1,
                               uint32_t (*pixel)(uint32_t));
};

} // namespace platform
