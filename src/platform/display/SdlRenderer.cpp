/*
 * Implements the drawing backend on an SDL_Renderer. Textures are SDL_Texture handles, each with
 * an id and a content version in versions_, which keyOf() folds into the number that the damage
 * comparison uses. execute() draws into a texture at once, but for the screen it first asks
 * damage_ whether anything changed and otherwise skips the frame; drawn_ carries that answer to
 * present(). Erasing uses a composed blend mode where SDL accepts it and pixel read-back where it
 * does not.
 */
#include "platform/display/SdlRenderer.h"

#include "platform/display/NativeTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// drawCommand() hands the vertex array to SDL through a cast, so a difference in size would
// misplace each vertex after the first.
static_assert(sizeof(platform::Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");

namespace platform {

namespace {

// Multiplies the target's colour and alpha by one minus the source alpha and adds nothing of the
// source, so an opaque eraser leaves 0 in all four channels.
SDL_BlendMode eraseMode()
{
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_BlendMode sdlBlend(BlendMode m)
{
    switch (m) {
    case BlendMode::Add:
        return SDL_BLENDMODE_ADD;
    case BlendMode::Multiply:
        return SDL_BLENDMODE_MUL;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Erase:
        return eraseMode();
    default:
        return SDL_BLENDMODE_BLEND;
    }
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns) : renderer_(renderer), owns_(owns) {}

SdlRenderer::~SdlRenderer()
{
    if (owns_)
        SDL_DestroyRenderer(renderer_);
}

void* SdlRenderer::createTexture(int width, int height, const uint32_t* pixels, bool renderTarget)
{
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       renderTarget ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                       width > 0 ? width : 1, height > 0 ? height : 1);
    if (!t) {
        SDL_Log("texture %dx%d not created: %s", width, height, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // SDL may hand out the address of a destroyed texture again; the fresh id keeps the new
    // texture from being taken for the old one.
    versions_[t] = {nextId_++, 0};
    if (pixels)
        SDL_UpdateTexture(t, nullptr, pixels, width * 4);
    else if (renderTarget) {
        // A new target's contents are undefined until cleared. The target in use before is put
        // back, so a texture can be created without redirecting other drawing.
        SDL_Texture* old = SDL_GetRenderTarget(renderer_);
        SDL_SetRenderTarget(renderer_, t);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetRenderTarget(renderer_, old);
    }
    return t;
}

void SdlRenderer::updateTexture(void* handle, int width, int, const uint32_t* pixels)
{
    SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), nullptr, pixels, width * 4);
    // Without the new version, a frame with unchanged triangles would count as unchanged and the
    // new pixels would not be shown.
    ++versions_[handle].second;
}

void SdlRenderer::updateTextureRows(void* handle, int width, int firstRow, int rows, const uint32_t* pixels)
{
    const SDL_Rect rect{0, firstRow, width, rows};
    SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), &rect, pixels, width * 4);
    ++versions_[handle].second;
}

void SdlRenderer::destroyTexture(void* handle)
{
    versions_.erase(handle);
    SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

uint64_t SdlRenderer::keyOf(const NativeTexture* texture) const
{
    if (!texture || texture->owner() != this)
        return 0;
    auto it = versions_.find(texture->handle());
    // The id sits above the low 24 bits and the version within them: id 3 at version 5 gives 3 *
    // 2^24 + 5.
    return it == versions_.end() ? 0 : (it->second.first << 24) ^ it->second.second;
}

void SdlRenderer::drawCommand(const DrawList& list, const DrawCommand& cmd, SDL_Texture* tex, int blendMode)
{
    SDL_BlendMode mode = static_cast<SDL_BlendMode>(blendMode);
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    // Indices count from the start of the list's vertices, so the whole vertex array is passed and
    // only the index range is the command's own.
    SDL_RenderGeometry(renderer_, tex, verts, static_cast<int>(list.vertices.size()), list.indices.data() + cmd.firstIndex,
                       static_cast<int>(cmd.indexCount));
    ++drawCalls_;
}

void SdlRenderer::execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor)
{
    drawCalls_ = 0;
    if (target && target->owner() != this)
        return;
    if (target) {
        // Drawing changes the target's contents, so screen frames that show this texture must see
        // a new version.
        ++versions_[target->handle()].second;
    } else {
        int w = 0, h = 0;
        outputSize(w, h);
        // Without a clear colour the comparison has no background to rely on, so the frame is
        // forced to count as changed.
        if (!clearColor)
            damage_.invalidate();
        // Only the yes or no is used here: a changed frame is drawn in full, not just in parts().
        // An unchanged one leaves drawn_ alone and makes no draw calls.
        if (!damage_.compare(list, clearColor.value_or(0), w, h, *this))
            return;
        drawn_ = true;
    }
    SDL_SetRenderTarget(renderer_, target ? static_cast<SDL_Texture*>(target->handle()) : nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (clearColor) {
        uint32_t c = *clearColor;
        SDL_SetRenderDrawColor(renderer_, (c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) & 255);
        SDL_RenderClear(renderer_);
    }
    // Matches the clip just switched off above; from here on, SDL is called only when a command's
    // clip index differs from the last one.
    int clip = -1;
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.indexCount == 0)
            continue;
        if (cmd.clip != clip) {
            clip = cmd.clip;
            if (clip < 0)
                SDL_RenderSetClipRect(renderer_, nullptr);
            else {
                const ClipBox& b = list.clips[clip];
                SDL_Rect r{b.x, b.y, b.w, b.h};
                SDL_RenderSetClipRect(renderer_, &r);
            }
        }
        // A texture made on another backend (before this one was set) cannot be drawn here.
        if (cmd.texture && cmd.texture->owner() != this)
            continue;
        SDL_Texture* tex = cmd.texture ? static_cast<SDL_Texture*>(cmd.texture->handle()) : nullptr;
        if (cmd.texture && !tex)
            continue;
        if (tex) {
            int mode = cmd.smoothing ? 1 : 0;
            // The mode last set is remembered on the texture, which saves an SDL call when the
            // filtering stays the same.
            if (cmd.texture->appliedScaleMode != mode) {
                SDL_SetTextureScaleMode(tex, cmd.smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
                cmd.texture->appliedScaleMode = mode;
            }
        }
        if (cmd.blend == BlendMode::Erase) {
            // Setting the mode doubles as a test for support. Once it is refused, customBlend_ is
            // cleared and later erasers go straight to the fallback, which needs a texture target;
            // on the screen they are dropped.
            int ok = !customBlend_ ? -1
                     : tex         ? SDL_SetTextureBlendMode(tex, eraseMode())
                                   : SDL_SetRenderDrawBlendMode(renderer_, eraseMode());
            if (ok == 0) {
                drawCommand(list, cmd, tex, eraseMode());
                continue;
            }
            customBlend_ = false;
            if (target)
                eraseOnCpu(list, cmd, target);
            continue;
        }
        drawCommand(list, cmd, tex, sdlBlend(cmd.blend));
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
}

// A backend without composed blend modes: draw the eraser alone, then take its coverage out of
// the target's alpha by hand.
void SdlRenderer::eraseOnCpu(const DrawList& list, const DrawCommand& cmd, NativeTexture* target)
{
    int w = target->width(), h = target->height();
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scratch)
        return;
    // Switching to another texture target loses the clip, so it is saved, applied to the scratch
    // texture to limit the eraser, and set again on the target at the end, where execute() counts
    // on it still being there.
    SDL_Rect clipSaved;
    SDL_RenderGetClipRect(renderer_, &clipSaved);
    bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_SetRenderTarget(renderer_, scratch);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    if (clipped)
        SDL_RenderSetClipRect(renderer_, &clipSaved);
    SDL_Texture* tex = cmd.texture ? static_cast<SDL_Texture*>(cmd.texture->handle()) : nullptr;
    drawCommand(list, cmd, tex, SDL_BLENDMODE_BLEND);
    std::vector<uint32_t> eraser(static_cast<size_t>(w) * h), dst(static_cast<size_t>(w) * h);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, eraser.data(), w * 4);
    SDL_Texture* t = static_cast<SDL_Texture*>(target->handle());
    SDL_SetRenderTarget(renderer_, t);
    // SDL reads from the current render target, so the target must be selected again before this
    // second read.
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, dst.data(), w * 4);
    for (size_t i = 0; i < dst.size(); ++i) {
        uint32_t ea = eraser[i] >> 24;
        if (!ea)
            continue;
        uint32_t keep = 255 - ea;
        uint32_t p = dst[i];
        // An eraser alpha of 128 gives keep = 127, and a channel of 200 becomes 200 * 127 / 255 =
        // 99, rounded down.
        auto ch = [&](int s) { return (((p >> s) & 255) * keep / 255) << s; };
        dst[i] = ch(24) | ch(16) | ch(8) | ch(0);
    }
    SDL_UpdateTexture(t, nullptr, dst.data(), w * 4);
    SDL_DestroyTexture(scratch);
    if (clipped)
        SDL_RenderSetClipRect(renderer_, &clipSaved);
}

bool SdlRenderer::readPixels(NativeTexture* target, int& width, int& height, std::vector<uint32_t>& out)
{
    if (target && target->owner() != this)
        return false;
    SDL_SetRenderTarget(renderer_, target ? static_cast<SDL_Texture*>(target->handle()) : nullptr);
    if (target) {
        width = target->width();
        height = target->height();
    } else {
        outputSize(width, height);
    }
    out.resize(static_cast<size_t>(width) * height);
    SDL_Rect area{0, 0, width, height};
    int rc = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4);
    // Goes back to the screen whether or not the read succeeded.
    SDL_SetRenderTarget(renderer_, nullptr);
    return rc == 0;
}

void SdlRenderer::present()
{
    // Skipped frames are not presented, so the picture already on the screen stays.
    if (!drawn_)
        return;
    drawn_ = false;
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::outputSize(int& width, int& height) const
{
    // On failure the size is 0 by 0, for which compare() returns false and execute() draws nothing
    // to the screen.
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        width = height = 0;
}

} // namespace platform
