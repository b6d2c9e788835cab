/*
 * Makes textures as views onto a shared native texture and works out the corners that draw them.
 * File pictures become ARGB pixels, then a NativeTexture, then a Texture whose region covers the
 * whole picture; fromTexture cuts further views that share that same NativeTexture. When drawing,
 * mapQuad deals with the trim frame and hands the visible part to mapRect, which deals with
 * quarter-turned storage. Texture coordinates stay in native pixels throughout.
 */
#include "platform/display/Texture.h"

#include "platform/display/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// A decoded picture (freed here) as ARGB pixels; null when it cannot be converted.
spTexture fromSurface(SDL_Surface* loaded)
{
    // One fixed 32-bit format lets the copy below count four bytes per pixel. The source is freed
    // before the result is checked, so a failed conversion does not leak it.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s)
        return nullptr;
    std::vector<uint32_t> px(static_cast<size_t>(s->w) * static_cast<size_t>(s->h));
    SDL_LockSurface(s);
    // Rows are copied one at a time because a surface's pitch may be larger than width * 4, while
    // px is packed without gaps.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(px.data() + static_cast<size_t>(y) * static_cast<size_t>(s->w),
                    static_cast<uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch,
                    static_cast<size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    return Texture::fromPixels(w, h, std::move(px));
}

} // namespace

spTexture Texture::fromFile(const std::string& path)
{
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        throw std::runtime_error("cannot load picture " + path + ": " + IMG_GetError());
    spTexture t = fromSurface(loaded);
    if (!t)
        throw std::runtime_error("cannot convert picture " + path + ": " + SDL_GetError());
    return t;
}

spTexture Texture::fromEncoded(const uint8_t* data, size_t size, int maxSide)
{
    if (!data || size == 0)
        return nullptr;
    // Bytes from outside: the bounded decoder, all at once.
    PictureDecoder picture(std::string(reinterpret_cast<const char*>(data), size), maxSide);
    // Each call gets a budget of 16777216; the loop ends when step returns true.
    while (!picture.step(size_t(1) << 24)) {
    }
    return picture.takeTexture();
}

spTexture Texture::fromPixels(int width, int height, std::vector<uint32_t> pixels)
{
    return fromNative(std::make_shared<NativeTexture>(width, height, std::move(pixels)));
}

spTexture Texture::fromNative(std::shared_ptr<NativeTexture> native)
{
    auto t = std::make_shared<Texture>();
    // The size is read before native is moved away on the next line; the pointer must not be null.
    t->region_ = Rectangle(0, 0, static_cast<float>(native->width()), static_cast<float>(native->height()));
    t->native_ = std::move(native);
    return t;
}

// The parent must not be null. Only its native texture is shared, so the new texture does not keep
// the parent object alive. With a parent region at x 100, a parent frame x of -5 and a requested x
// of 20, the stored x is 100 - 5 + 20 = 115.
spTexture Texture::fromTexture(const spTexture& parent, const Rectangle& region, std::optional<Rectangle> frame, bool rotated)
{
    auto t = std::make_shared<Texture>();
    t->native_ = parent->native_;
    // Parent coordinates are untrimmed: undo the parent's trim offset.
    float ox = parent->region_.x + (parent->frame_ ? parent->frame_->x : 0);
    float oy = parent->region_.y + (parent->frame_ ? parent->frame_->y : 0);
    t->region_ = Rectangle(ox + region.x, oy + region.y, region.width, region.height);
    t->frame_ = frame;
    t->rotated_ = rotated;
    return t;
}

// The frame is already in displayed orientation; the region is as stored, so a turned one swaps
// its sides.
float Texture::width() const { return frame_ ? frame_->width : (rotated_ ? region_.height : region_.width); }
float Texture::height() const { return frame_ ? frame_->height : (rotated_ ? region_.width : region_.height); }

void Texture::mapQuad(float w, float h, Corner out[4]) const
{
    float dw = rotated_ ? region_.height : region_.width;
    float dh = rotated_ ? region_.width : region_.height;
    Rectangle dest(0, 0, w, h);
    if (frame_ && frame_->width > 0 && frame_->height > 0) {
        // Places the trimmed part inside the full box. A frame of x -10 and width 100 around an 80
        // wide region, drawn at w = 200, gives sx = 2: the quad starts at 20 and is 160 wide, and
        // the margins are not drawn.
        float sx = w / frame_->width, sy = h / frame_->height;
        dest = Rectangle(-frame_->x * sx, -frame_->y * sy, dw * sx, dh * sy);
    }
    mapRect(Rectangle(0, 0, dw, dh), dest, out);
}

void Texture::mapRect(const Rectangle& src, const Rectangle& dest, Corner out[4]) const
{
    // Corner order is top left, top right, bottom left, bottom right.
    out[0].x = out[2].x = dest.x;
    out[1].x = out[3].x = dest.right();
    out[0].y = out[1].y = dest.y;
    out[2].y = out[3].y = dest.bottom();
    if (!rotated_) {
        float u0 = region_.x + src.x, v0 = region_.y + src.y;
        out[0].u = out[2].u = u0;
        out[1].u = out[3].u = u0 + src.width;
        out[0].v = out[1].v = v0;
        out[2].v = out[3].v = v0 + src.height;
    } else {
        // Stored turned clockwise: displayed (x, y) lies at stored (right - y, top + x).
        float right = region_.right();
        // For a region at (100, 50) stored 20 wide and 40 high, displayed (0, 0) maps to (120, 50)
        // and displayed (40, 20) to (100, 90).
        auto at = [&](Corner& c, float dx, float dy) {
            c.u = right - dy;
            c.v = region_.y + dx;
        };
        at(out[0], src.x, src.y);
        at(out[1], src.right(), src.y);
        at(out[2], src.x, src.bottom());
        at(out[3], src.right(), src.bottom());
    }
}

} // namespace platform
