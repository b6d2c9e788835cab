#include "platform/display/SdlRenderer.h"

#include "platform/display/NativeTexture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

static_assert(sizeof(platform::Vertex) == sizeof(SDL_Vertex), "Vertex must match SDL_Vertex");

namespace platform {

namespace {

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

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// The four distinct corners of a pair of triangles; false when the pair shares other than one edge.
bool quadCorners(const int* a, const int* b, int (&ids)[4])
{
    int n = 0;
    for (const int* t : {a, b})
        for (int k = 0; k < 3; ++k) {
            if (std::find(ids, ids + n, t[k]) != ids + n)
                continue;
            if (n == 4)
                return false;
            ids[n++] = t[k];
        }
    return n == 4;
}

// SDL's software renderer draws two triangles that make an upright rectangle on screen as one
// rectangle copy, taking the source rectangle from two opposite corners' texture coordinates.
// That copy can only flip, so a picture turned by a quarter turn comes out mirrored; and when the
// rectangle hangs past the clip its scaled copy reads the wrong part of the texture. Such a pair
// must reach SDL one triangle at a time, which it rasterises properly.
bool needsTriangles(const Vertex* v, const int* a, const int* b, const SDL_Rect& clip)
{
    int ids[4];
    if (!quadCorners(a, b, ids))
        return false;
    float x0 = v[ids[0]].x, x1 = x0, y0 = v[ids[0]].y, y1 = y0;
    for (int id : ids) {
        x0 = std::min(x0, v[id].x);
        x1 = std::max(x1, v[id].x);
        y0 = std::min(y0, v[id].y);
        y1 = std::max(y1, v[id].y);
    }
    if (near(x0, x1) || near(y0, y1))
        return false;
    for (int id : ids)
        if ((!near(v[id].x, x0) && !near(v[id].x, x1)) || (!near(v[id].y, y0) && !near(v[id].y, y1)))
            return false; // not an upright rectangle: SDL draws it as triangles anyway
    // Upright: u must follow x alone and v follow y alone.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            const Vertex &p = v[ids[i]], &q = v[ids[j]];
            if ((near(p.x, q.x) && !near(p.u, q.u)) || (near(p.y, q.y) && !near(p.v, q.v)))
                return true;
        }
    return x0 < clip.x || y0 < clip.y || x1 > clip.x + clip.w || y1 > clip.y + clip.h;
}

// An upright, unturned textured rectangle made of two triangles: where it lies on screen, the
// texture coordinates at its left/right and top/bottom edges, and its one colour.
struct UprightQuad {
    float x0, y0, x1, y1; // x0 < x1, y0 < y1
    float u0, u1, v0, v1; // at x0 / x1 and y0 / y1
    uint8_t r, g, b, a;
};

bool uprightQuad(const Vertex* v, const int* a, const int* b, UprightQuad& q)
{
    int ids[4];
    if (!quadCorners(a, b, ids))
        return false;
    const Vertex& f = v[ids[0]];
    q.r = f.r;
    q.g = f.g;
    q.b = f.b;
    q.a = f.a;
    q.x0 = q.x1 = f.x;
    q.y0 = q.y1 = f.y;
    for (int id : ids) {
        const Vertex& p = v[id];
        if (p.r != f.r || p.g != f.g || p.b != f.b || p.a != f.a)
            return false;
        q.x0 = std::min(q.x0, p.x);
        q.x1 = std::max(q.x1, p.x);
        q.y0 = std::min(q.y0, p.y);
        q.y1 = std::max(q.y1, p.y);
    }
    if (near(q.x0, q.x1) || near(q.y0, q.y1))
        return false;
    bool haveU0 = false, haveU1 = false, haveV0 = false, haveV1 = false;
    for (int id : ids) {
        const Vertex& p = v[id];
        const bool left = near(p.x, q.x0), top = near(p.y, q.y0);
        if (!left && !near(p.x, q.x1))
            return false;
        if (!top && !near(p.y, q.y1))
            return false;
        float& u = left ? q.u0 : q.u1;
        bool& haveU = left ? haveU0 : haveU1;
        if (haveU && !near(u, p.u))
            return false; // u changes down an edge: turned
        u = p.u;
        haveU = true;
        float& w = top ? q.v0 : q.v1;
        bool& haveV = top ? haveV0 : haveV1;
        if (haveV && !near(w, p.v))
            return false;
        w = p.v;
        haveV = true;
    }
    // Both triangles must cover the rectangle, not overlap on one half.
    const float area = (q.x1 - q.x0) * (q.y1 - q.y0);
    auto tri = [&](const int* t) {
        const Vertex &p = v[t[0]], &r = v[t[1]], &s = v[t[2]];
        return std::fabs((r.x - p.x) * (s.y - p.y) - (s.x - p.x) * (r.y - p.y)) / 2;
    };
    return std::fabs(tri(a) + tri(b) - area) < 1e-3f * area + 1e-3f;
}

// SDL's own drawing of a pair as a scaled copy goes wrong (reads outside the region, or past
// the texture) on big outputs: a 1024 x 768 backdrop came out as atlas fragments. Anything past
// a small size is copied by us, in one piece so no seams show.
bool isLarge(const UprightQuad& q) { return q.x1 - q.x0 > 256 || q.y1 - q.y0 > 256; }


void copyQuad(SDL_Renderer* renderer, SDL_Texture* tex, int tw, int th, const UprightQuad& q, const SDL_Rect& clip)
{
    // Whole output pixels, cut to the clip here so SDL never has to clip a scaled copy.
    // Pixels whose centres the rectangle covers, as the triangle rasteriser picks them.
    auto edge = [](float f) { return std::ceil(f - 0.5f); };
    const float dx0 = std::max(edge(q.x0), float(clip.x)), dx1 = std::min(edge(q.x1), float(clip.x + clip.w));
    const float dy0 = std::max(edge(q.y0), float(clip.y)), dy1 = std::min(edge(q.y1), float(clip.y + clip.h));
    if (dx1 <= dx0 || dy1 <= dy0)
        return;
    // Texture coordinates at the kept edges, in texels; a mirrored axis is flipped by SDL.
    auto texel = [](float t0, float t1, float e0, float e1, float at, int size) {
        return (t0 + (t1 - t0) * (at - e0) / (e1 - e0)) * size;
    };
    float sx0 = texel(q.u0, q.u1, q.x0, q.x1, dx0, tw), sx1 = texel(q.u0, q.u1, q.x0, q.x1, dx1, tw);
    float sy0 = texel(q.v0, q.v1, q.y0, q.y1, dy0, th), sy1 = texel(q.v0, q.v1, q.y0, q.y1, dy1, th);
    int flip = SDL_FLIP_NONE;
    if (sx1 < sx0) {
        std::swap(sx0, sx1);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (sy1 < sy0) {
        std::swap(sy0, sy1);
        flip |= SDL_FLIP_VERTICAL;
    }
    auto clampi = [](float f, int hi) { return std::clamp(static_cast<int>(std::lround(f)), 0, hi); };
    SDL_Rect src;
    src.x = std::clamp(static_cast<int>(sx0), 0, tw - 1);
    src.y = std::clamp(static_cast<int>(sy0), 0, th - 1);
    src.w = std::clamp(clampi(sx1 - sx0, tw), 1, tw - src.x);
    src.h = std::clamp(clampi(sy1 - sy0, th), 1, th - src.y);
    const SDL_FRect dst{dx0, dy0, dx1 - dx0, dy1 - dy0};
    SDL_SetTextureColorMod(tex, q.r, q.g, q.b);
    SDL_SetTextureAlphaMod(tex, q.a);
    SDL_RenderCopyExF(renderer, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns) : renderer_(renderer), owns_(owns)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer()
{
    if (canvas_)
        SDL_DestroyTexture(canvas_);
    if (owns_)
        SDL_DestroyRenderer(renderer_);
}

bool SdlRenderer::useCanvas(int width, int height)
{
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t)
        return false;
    if (canvas_)
        SDL_DestroyTexture(canvas_);
    canvas_ = t;
    canvasW_ = width;
    canvasH_ = height;
    SDL_SetRenderTarget(renderer_, canvas_);
    return true;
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
    if (pixels)
        SDL_UpdateTexture(t, nullptr, pixels, width * 4);
    else if (renderTarget) {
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
}

void SdlRenderer::updateTextureRows(void* handle, int width, int firstRow, int rows, const uint32_t* pixels)
{
    const SDL_Rect rect{0, firstRow, width, rows};
    SDL_UpdateTexture(static_cast<SDL_Texture*>(handle), &rect, pixels, width * 4);
}

void SdlRenderer::destroyTexture(void* handle) { SDL_DestroyTexture(static_cast<SDL_Texture*>(handle)); }

void SdlRenderer::drawCommand(const DrawList& list, const DrawCommand& cmd, SDL_Texture* tex, int blendMode)
{
    SDL_BlendMode mode = static_cast<SDL_BlendMode>(blendMode);
    if (tex) {
        SDL_SetTextureBlendMode(tex, mode);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    }
    const auto* verts = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    const int vertexCount = static_cast<int>(list.vertices.size());
    const int* idx = list.indices.data() + cmd.firstIndex;
    const int count = static_cast<int>(cmd.indexCount);
    if (!software_ || !tex) {
        SDL_RenderGeometry(renderer_, tex, verts, vertexCount, idx, count);
        ++drawCalls_;
        return;
    }
    SDL_Rect clip;
    SDL_RenderGetViewport(renderer_, &clip);
    clip.x = clip.y = 0;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect c;
        SDL_RenderGetClipRect(renderer_, &c);
        SDL_IntersectRect(&clip, &c, &clip);
    }
    int tw = 0, th = 0;
    const bool sized = SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0;
    // On a page past 2048 texels SDL's rasteriser also reads the wrong texels: copy upright quads.
    const bool tallPage = tw > 2048 || th > 2048;
    // Runs of safe triangles go in one call; a pair SDL would copy wrongly goes one by one.
    int runStart = 0;
    auto flush = [&](int end) {
        if (end > runStart) {
            SDL_RenderGeometry(renderer_, tex, verts, vertexCount, idx + runStart, end - runStart);
            ++drawCalls_;
        }
        runStart = end;
    };
    for (int i = 0; i + 6 <= count; i += 3) {
        // A large upright rectangle is copied as a rectangle we clip ourselves: SDL's own
        // handling of such a pair reads the wrong texels when it is magnified on a large output.
        UprightQuad q;
        if (sized && uprightQuad(list.vertices.data(), idx + i, idx + i + 3, q) && (isLarge(q) || tallPage)) {
            flush(i);
            copyQuad(renderer_, tex, tw, th, q, clip);
            ++drawCalls_;
            runStart = i + 6;
            i += 3;
            continue;
        }
        if (!needsTriangles(list.vertices.data(), idx + i, idx + i + 3, clip))
            continue;
        flush(i);
        flush(i + 3);
        flush(i + 6);
        i += 3;
    }
    flush(count);
}

void SdlRenderer::execute(const DrawList& list, NativeTexture* target, std::optional<uint32_t> clearColor)
{
    drawCalls_ = 0;
    if (target && target->owner() != this)
        return;
    SDL_SetRenderTarget(renderer_, target ? static_cast<SDL_Texture*>(target->handle()) : canvas_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (clearColor) {
        uint32_t c = *clearColor;
        SDL_SetRenderDrawColor(renderer_, (c >> 16) & 255, (c >> 8) & 255, c & 255, (c >> 24) & 255);
        SDL_RenderClear(renderer_);
    }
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
            if (cmd.texture->appliedScaleMode != mode) {
                SDL_SetTextureScaleMode(tex, cmd.smoothing ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
                cmd.texture->appliedScaleMode = mode;
            }
        }
        if (cmd.blend == BlendMode::Erase) {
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
    SDL_SetRenderTarget(renderer_, canvas_);
}

// The software renderer has no composed blend modes: draw the eraser alone, then take its
// coverage out of the target's alpha by hand.
void SdlRenderer::eraseOnCpu(const DrawList& list, const DrawCommand& cmd, NativeTexture* target)
{
    int w = target->width(), h = target->height();
    SDL_Texture* scratch = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scratch)
        return;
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
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, dst.data(), w * 4);
    for (size_t i = 0; i < dst.size(); ++i) {
        uint32_t ea = eraser[i] >> 24;
        if (!ea)
            continue;
        uint32_t keep = 255 - ea;
        uint32_t p = dst[i];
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
    SDL_SetRenderTarget(renderer_, target ? static_cast<SDL_Texture*>(target->handle()) : canvas_);
    if (target) {
        width = target->width();
        height = target->height();
    } else {
        outputSize(width, height);
    }
    out.resize(static_cast<size_t>(width) * height);
    SDL_Rect area{0, 0, width, height};
    int rc = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, out.data(), width * 4);
    SDL_SetRenderTarget(renderer_, canvas_);
    return rc == 0;
}

void SdlRenderer::present() { SDL_RenderPresent(renderer_); }

void SdlRenderer::outputSize(int& width, int& height) const
{
    if (canvas_) {
        width = canvasW_;
        height = canvasH_;
        return;
    }
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        width = height = 0;
}

} // namespace platform
