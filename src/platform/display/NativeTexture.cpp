/*
 * Creates one backend texture from a pixel buffer and builds recoloured twins of it on demand.
 * greyCopy and whiteCopy give derivedCopy a per-pixel function; it fills the twin in bands of rows
 * and marks each band done. update replaces the pixels and discards both twins with their marks.
 * The backend is held weakly, so a texture may outlive its renderer, after which the backend calls
 * are skipped.
 */
#include "platform/display/NativeTexture.h"

#include "platform/display/Renderer.h"

#include <algorithm>
#include <cmath>

namespace platform {

NativeTexture::NativeTexture(int width, int height, std::vector<uint32_t> pixels, bool renderTarget)
    : width_(std::max(0, width)), height_(std::max(0, height)), renderTarget_(renderTarget), pixels_(std::move(pixels))
{
    // A buffer of the wrong length is never handed on to be read past its end.
    if (pixels_.size() != static_cast<size_t>(width_) * height_)
        pixels_.clear();
    auto r = Renderer::current();
    renderer_ = r;
    owner_ = r.get();
    handle_ = r->createTexture(width_, height_, pixels_.empty() ? nullptr : pixels_.data(), renderTarget_);
}

NativeTexture::~NativeTexture()
{
    grey_.reset();
    white_.reset();
    if (auto r = renderer_.lock(); r && handle_)
        r->destroyTexture(handle_);
}

void NativeTexture::update(std::vector<uint32_t> pixels)
{
    // The size is fixed at construction, so a buffer of another length is ignored and the old
    // picture stays.
    if (pixels.size() != static_cast<size_t>(width_) * height_)
        return;
    pixels_ = std::move(pixels);
    grey_.reset();
    white_.reset();
    // The marks must go with the copies: a mark left true would keep that band of the next copy
    // from being filled.
    greyBands_.clear();
    whiteBands_.clear();
    if (auto r = renderer_.lock(); r && handle_ && !pixels_.empty())
        r->updateTexture(handle_, width_, height_, pixels_.data());
}

NativeTexture* NativeTexture::derivedCopy(std::unique_ptr<NativeTexture>& copy, std::vector<bool>& bands, float v0,
                                          float v1, uint32_t (*pixel)(uint32_t))
{
    // With no pixels no copy was made, so this returns null. It also covers a zero width or
    // height, so bandCount is at least 1 below and the division by width_ is valid.
    if (pixels_.empty())
        return copy.get();
    // Rounded up: 100 rows make 2 bands, the second holding 36 rows.
    const int bandCount = (height_ + BAND_ROWS - 1) / BAND_ROWS;
    if (static_cast<int>(bands.size()) != bandCount)
        bands.assign(static_cast<size_t>(bandCount), false);
    // A row either side too: a smoothed draw samples its edge's neighbours.
    auto band = [&](float v, int pad) {
        const float row = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * static_cast<float>(height_);
        return std::clamp((static_cast<int>(std::floor(row)) + pad) / BAND_ROWS, 0, bandCount - 1);
    };
    // For a height of 256 and v from 0.25 to 0.5, the rows are 64 and 128; padded to 63 and 129
    // they select bands 0 to 2.
    const int first = band(std::min(v0, v1), -1), last = band(std::max(v0, v1), 1);
    // The copy keeps no pixels of its own: each band is made once and handed to the backend, so
    // the first draw of a big atlas's copy neither allocates nor clears the whole page.
    if (!copy)
        copy = std::make_unique<NativeTexture>(width_, height_, std::vector<uint32_t>());
    auto r = copy->renderer_.lock();
    std::vector<uint32_t> rows;
    for (int b = first; b <= last; ++b) {
        if (bands[static_cast<size_t>(b)])
            continue;
        bands[static_cast<size_t>(b)] = true;
        const size_t from = static_cast<size_t>(b) * BAND_ROWS * width_;
        // The last band may be short, so its end is capped at the end of the buffer.
        const size_t to = std::min(pixels_.size(), from + static_cast<size_t>(BAND_ROWS) * width_);
        rows.resize(to - from);
        std::transform(pixels_.begin() + static_cast<std::ptrdiff_t>(from), pixels_.begin() + static_cast<std::ptrdiff_t>(to),
                       rows.begin(), pixel);
        if (r && copy->handle_)
            r->updateTextureRows(copy->handle_, width_, b * BAND_ROWS, static_cast<int>((to - from) / width_), rows.data());
    }
    return copy.get();
}

NativeTexture* NativeTexture::greyCopy(float v0, float v1)
{
    return derivedCopy(grey_, greyBands_, v0, v1, [](uint32_t p) {
        uint32_t r = (p >> 16) & 255, gr = (p >> 8) & 255, b = p & 255;
        // The weights add up to 256, so the shift brings white back to exactly 255, and pure red
        // becomes 76.
        uint32_t l = (r * 77 + gr * 151 + b * 28) >> 8;
        return (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
    });
}

NativeTexture* NativeTexture::whiteCopy(float v0, float v1)
{
    // Alpha is kept, so the white follows the picture's shape and soft edges.
    return derivedCopy(white_, whiteBands_, v0, v1, [](uint32_t p) { return (p & 0xFF000000u) | 0x00FFFFFFu; });
}

} // namespace platform
