#include "platform/display/NativeTexture.h"

#include "platform/display/Renderer.h"

#include <algorithm>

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
    if (pixels.size() != static_cast<size_t>(width_) * height_)
        return;
    pixels_ = std::move(pixels);
    grey_.reset();
    white_.reset();
    if (auto r = renderer_.lock(); r && handle_ && !pixels_.empty())
        r->updateTexture(handle_, width_, height_, pixels_.data());
}

NativeTexture* NativeTexture::greyCopy()
{
    if (!grey_ && !pixels_.empty()) {
        std::vector<uint32_t> g(pixels_.size());
        for (size_t i = 0; i < g.size(); ++i) {
            uint32_t p = pixels_[i];
            uint32_t r = (p >> 16) & 255, gr = (p >> 8) & 255, b = p & 255;
            uint32_t l = (r * 77 + gr * 151 + b * 28) >> 8;
            g[i] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
        grey_ = std::make_unique<NativeTexture>(width_, height_, std::move(g));
    }
    return grey_.get();
}

NativeTexture* NativeTexture::whiteCopy()
{
    if (!white_ && !pixels_.empty()) {
        std::vector<uint32_t> w(pixels_.size());
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = (pixels_[i] & 0xFF000000u) | 0x00FFFFFFu;
        white_ = std::make_unique<NativeTexture>(width_, height_, std::move(w));
    }
    return white_.get();
}

} // namespace platform
