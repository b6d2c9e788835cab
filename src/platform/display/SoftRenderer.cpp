/*
 * Draws display lists into pixel arrays in memory, for the screen or for a texture. A list for a
 * texture is drawn whole into the texture's own pixels, while a screen list is first compared with
 * the last frame and drawn again just in the parts that differ. Those parts gather in unpresented_
 * until present hands them on. Changes to a texture raise its version, which goes into its key for
 * the comparison and also dates the record of its opaque boxes.
 */
#include "platform/display/SoftRenderer.h"

#include "platform/display/NativeTexture.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace platform {

SoftRenderer::SoftRenderer(int width, int height)
{
    // After the clamp the range check cannot fail, so false here can mean only that the pixels
    // could not be allocated.
    if (!setOutputSize(std::clamp(width, 1, MAX_SIDE), std::clamp(height, 1, MAX_SIDE)))
        throw std::bad_alloc();
}

SoftRenderer::~SoftRenderer() = default;

// Zeroed pages from the system: a big texture that is never drawn into costs no time.
SoftRenderer::Buffer SoftRenderer::allocate(int width, int height)
{
    // Widened before multiplying, so large sides do not overflow int. When calloc fails the Buffer
    // is empty, which callers must test.
    const size_t n = static_cast<size_t>(std::max(width, 1)) * static_cast<size_t>(std::max(height, 1));
    return Buffer(static_cast<uint32_t*>(std::calloc(n, sizeof(uint32_t))));
}

bool SoftRenderer::setOutputSize(int width, int height)
{
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE)
        return false;
    if (width == width_ && height == height_ && screen_)
        return true;
    // Allocated before any member changes, so a failure leaves the old screen and its size in use.
    Buffer screen = allocate(width, height);
    if (!screen)
        return false;
    screen_ = std::move(screen);
    width_ = width;
    height_ = height;
    // The new pixels are all zero, so nothing of the last frame can be kept. Boxes of the old size
    // still in unpresented_ do no harm: with presentWhole_ set, present replaces them.
    damage_.invalidate();
    presentWhole_ = true;
    return true;
}

void SoftRenderer::invalidate()
{
    damage_.invalidate();
    presentWhole_ = true;
}

uint32_t* SoftRenderer::Texture::writable()
{
    // The first write copies the borrowed picture, then points pixels at the copy so that reading
    // and writing meet the same array. On failure pixels is left as it was.
    if (!own) {
        own = allocate(width, height);
        if (!own)
            return nullptr;
        if (pixels)
            std::memcpy(own.get(), pixels, static_cast<size_t>(width) * height * sizeof(uint32_t));
        pixels = own.get();
    }
    return own.get();
}

void* SoftRenderer::createTexture(int width, int height, const uint32_t* pixels, bool renderTarget)
{
    auto t = std::make_unique<Texture>();
    t->width = std::max(width, 1);
    t->height = std::max(height, 1);
    t->pixels = nullptr;
    t->id = nextId_++;
    // A picture with a zero side has nothing to copy: 0 by 5 becomes a zeroed 1 by 5 texture with
    // its own pixels. A given picture that is no render target is borrowed, so its array must stay
    // alive while the texture reads it.
    const bool given = pixels && width > 0 && height > 0;
    if (given && !renderTarget) {
        t->pixels = pixels;
    } else {
        if (!t->writable())
            return nullptr;
        if (given)
            std::memcpy(t->own.get(), pixels, static_cast<size_t>(width) * height * sizeof(uint32_t));
    }
    // Taken before the move empties t; the Texture itself stays at this address.
    void* handle = t.get();
    live_.emplace(handle, std::move(t));
    return handle;
}

void SoftRenderer::updateTexture(void* handle, int width, int height, const uint32_t* pixels)
{
    auto* t = static_cast<Texture*>(handle);
    if (!t || !pixels || width != t->width || height != t->height)
        return;
    // Own pixels are overwritten in place, while a borrowed picture just switches to the new
    // array. The version rises even for the same pointer, since its contents may differ.
    if (t->own)
        std::memcpy(t->own.get(), pixels, static_cast<size_t>(width) * height * sizeof(uint32_t));
    else
        t->pixels = pixels;
    ++t->version;
}

void SoftRenderer::updateTextureRows(void* handle, int width, int firstRow, int rows, const uint32_t* pixels)
{
    auto* t = static_cast<Texture*>(handle);
    if (!t || !pixels || width != t->width || firstRow < 0 || rows <= 0 || firstRow + rows > t->height)
        return;
    // Gives the texture its own full copy first, so the rows outside the update keep their pixels
    // and the owner's array is not written.
    uint32_t* px = t->writable();
    if (!px)
        return;
    std::memcpy(px + static_cast<size_t>(firstRow) * width, pixels, static_cast<size_t>(width) * rows * sizeof(uint32_t));
    ++t->version;
}

void SoftRenderer::destroyTexture(void* handle) { live_.erase(handle); }

SoftRenderer::Texture* SoftRenderer::textureOf(const NativeTexture* texture) const
{
    // A texture made on another backend (before this one was set) cannot be drawn here.
    if (!texture || texture->owner() != this)
        return nullptr;
    return static_cast<Texture*>(texture->handle());
}

uint64_t SoftRenderer::keyOf(const NativeTexture* texture) const
{
    const Texture* t = textureOf(texture);
    // Ids are not reused, so a new texture at a freed address does not pass for the old one. Id 3
    // at version 2 gives 3 * 16777216 + 2 = 50331650; 0 stands for no texture of this renderer.
    return t ? (t->id << 24) ^ t->version : 0;
}

bool SoftRenderer::Texture::opaque(const ClipBox& texels)
{
    // Answers hold for one version only. lookedAt starts at the largest value, so version 0 also
    // begins with an empty list.
    if (lookedAt != version) {
        looked.clear();
        lookedAt = version;
    }
    for (const auto& [box, isOpaque] : looked)
        if (box == texels)
            return isOpaque;
    bool isOpaque = pixels != nullptr;
    for (int y = texels.y; isOpaque && y < texels.y + texels.h; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * width + texels.x;
        // The AND keeps alpha 0xFF only if each pixel of the row has it: a single 0xFE leaves
        // 0xFE, and the scan stops after that row.
        uint32_t all = 0xFF000000u;
        for (int x = 0; x < texels.w; ++x)
            all &= row[x];
        isOpaque = (all >> 24) == 0xFF;
    }
    // A few boxes a version: the pictures drawn over a whole part are few.
    if (looked.size() >= 8)
        looked.erase(looked.begin());
    looked.emplace_back(texels, isOpaque);
    return isOpaque;
}

ClipBox SoftRenderer::commandClip(const DrawList& list, size_t k, const ClipBox& within,
                                  const std::vector<ClipBox>* commandBounds) const
{
    const DrawCommand& cmd = list.commands[k];
    ClipBox clip = within;
    // An index outside the list's clips, such as a negative one, means the command has no clip of
    // its own.
    if (cmd.clip >= 0 && cmd.clip < static_cast<int>(list.clips.size()))
        clip = intersect(clip, list.clips[cmd.clip]);
    if (commandBounds && k < commandBounds->size())
        clip = intersect(clip, (*commandBounds)[k]);
    return clip;
}

// Tells execute whether the clear of a part can be skipped. A needless false costs one clear, but
// a wrong true would let the last frame show through, so every doubtful case answers false.
bool SoftRenderer::setsEveryPixel(const DrawList& list, const ClipBox& part, const std::vector<ClipBox>* commandBounds)
{
    for (size_t k = 0; k < list.commands.size(); ++k) {
        const DrawCommand& cmd = list.commands[k];
        const ClipBox clip = commandClip(list, k, part, commandBounds);
        if (cmd.indexCount == 0 || clip.w <= 0 || clip.h <= 0)
            continue;
        // The first command that draws here: its first picture, drawn first, must cover the part.
        if (!contains(clip, part))
            return false;
        Texture* t = nullptr;
        PixelBuffer source;
        if (cmd.texture) {
            t = textureOf(cmd.texture);
            // draw skips a command whose texture is not found here, so it cannot stand in for the
            // clear.
            if (!t || !t->pixels)
                return false;
            source = {const_cast<uint32_t*>(t->pixels), t->width, t->height};
        }
        SoftRaster::Cover cover;
        if (!SoftRaster::uprightCover(list.vertices.data(), list.indices.data() + cmd.firstIndex,
                                      static_cast<int>(cmd.indexCount), t ? &source : nullptr, cover) ||
            !contains(cover.pixels, part))
            return false;
        // Unblended pixels replace the old ones whatever their alpha, so opacity matters only
        // below.
        if (cmd.blend == BlendMode::None)
            return true;
        // Blended, an opaque colour replaces what is under it to the bit.
        const bool normal = cmd.blend == BlendMode::Normal || cmd.blend == BlendMode::Auto;
        // The texel scan comes last, so it runs only when the blend and the vertex colour already
        // qualify.
        return normal && (cover.colour >> 24) == 0xFF && (!t || t->opaque(cover.texels));
    }
    return false;
}

void SoftRenderer::draw(const DrawList& list, const PixelBuffer& target, const ClipBox& within,
                        const std::vector<ClipBox>* commandBounds)
{
    for (size_t k = 0; k < list.commands.size(); ++k) {
        const DrawCommand& cmd = list.commands[k];
        if (cmd.indexCount == 0)
            continue;
        const ClipBox clip = commandClip(list, k, within, commandBounds);
        if (clip.w <= 0 || clip.h <= 0)
            continue;
        PixelBuffer source;
        if (cmd.texture) {
            Texture* t = textureOf(cmd.texture);
            // Skipped outright, because passing a null texture on would draw the triangles in
            // their plain vertex colours.
            if (!t)
                continue;
            source = {const_cast<uint32_t*>(t->pixels), t->width, t->height};
        }
        raster_.triangles(target, clip, list.vertices.data(), list.indices.data() + cmd.firstIndex,
                          static_cast<int>(cmd.indexCount), cmd.texture ? &source : nullptr, cmd.smoothing, cmd.blend);
        // Counted for each part: a command that reaches two changed parts adds 2.
        ++drawCalls_;
    }
}

void SoftRenderer::execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor)
{
    drawCalls_ = 0;
    if (target) {
        Texture* t = textureOf(target);
        // Gives a borrowed texture its own pixels before drawing, so its owner's array is never
        // drawn into.
        if (!t || !t->writable())
            return;
        const PixelBuffer buffer{t->own.get(), t->width, t->height};
        const ClipBox all{0, 0, t->width, t->height};
        if (clearColor)
            SoftRaster::fill(buffer, all, *clearColor);
        draw(list, buffer, all, nullptr);
        // Changes the texture's key, so a later screen list that shows it no longer compares
        // equal. Draw into a texture before executing the screen list that uses it.
        ++t->version;
        return;
    }
    lastScreenPixels_ = 0;
    lastClearedPixels_ = 0;
    const uint32_t clear = clearColor.value_or(0);
    // Without a clear, what is drawn lands on the last frame: nothing to compare against.
    if (!clearColor)
        damage_.invalidate();
    // The counters are already zero here, so an unchanged frame reports no pixels and leaves the
    // screen as it is.
    if (!damage_.compare(list, clear, width_, height_, *this))
        return;
    const PixelBuffer buffer = screen();
    for (const ClipBox& part : damage_.parts()) {
        if (clearColor && !setsEveryPixel(list, part, &damage_.commandBounds())) {
            SoftRaster::fill(buffer, part, clear);
            lastClearedPixels_ += static_cast<long long>(part.w) * part.h;
        }
        draw(list, buffer, part, &damage_.commandBounds());
        lastScreenPixels_ += static_cast<long long>(part.w) * part.h;
        if (!presentWhole_)
            unpresented_.push_back(part);
    }
    // Set after the loop, so boxes may already have been added; present replaces them with one box
    // for the whole screen.
    if (damage_.whole())
        presentWhole_ = true;
}

bool SoftRenderer::readPixels(NativeTexture* target, int& width, int& height, std::vector<uint32_t>& out)
{
    // The size is the screen's until a target is found, so a false return still leaves width and
    // height changed, but not out.
    const uint32_t* px = screen_.get();
    width = width_;
    height = height_;
    if (target) {
        Texture* t = textureOf(target);
        if (!t)
            return false;
        px = t->pixels;
        width = t->width;
        height = t->height;
    }
    out.assign(px, px + static_cast<size_t>(width) * height);
    return true;
}

void SoftRenderer::present()
{
    if (presentWhole_) {
        unpresented_.assign(1, ClipBox{0, 0, width_, height_});
        presentWhole_ = false;
    }
    if (unpresented_.empty())
        return;
    if (presenter_)
        presenter_(screen(), unpresented_);
    // Emptied with or without a presenter, so the list does not grow from one present to the next
    // offscreen.
    unpresented_.clear();
}

} // namespace platform
