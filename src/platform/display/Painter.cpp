/*
 * Flattens a tree of display objects into the vertices, indices, clips and commands of one
 * DrawList. drawObject pushes the object's combined state, lets it render and pops again;
 * meanwhile the object calls back into quad, mesh, replay or the clip methods, which work from the
 * top state. mesh splits a colour effect into passes, emit transforms and colours the corners of
 * each, and commandFor extends the last command where it can. Vertices are stored already in
 * target space, so later state changes don't touch them. Each successful push needs its matching
 * pop.
 */
#include "platform/display/Painter.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/NativeTexture.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Two triangles sharing the edge from top-right to bottom-left, for corners in the order quad
// takes them.
const uint16_t quadIndices[6] = {0, 1, 2, 1, 3, 2};

// Adds a half to round to nearest, as the cast alone would truncate: 127.6 gives 128.
uint8_t clampByte(float v) { return static_cast<uint8_t>(v <= 0 ? 0 : (v >= 255 ? 255 : v + 0.5f)); }
} // namespace

Painter::Painter(DrawList& list, const Matrix& root, int targetWidth, int targetHeight)
    : list_(list), targetWidth_(targetWidth), targetHeight_(targetHeight)
{
    states_.reserve(32);
    clipStack_.reserve(8);
    states_.push_back(State{root, 1.0f, BlendMode::Normal, {}});
}

void Painter::reset(const Matrix& root, int targetWidth, int targetHeight)
{
    list_.clear();
    states_.clear();
    clipStack_.clear();
    targetWidth_ = targetWidth;
    targetHeight_ = targetHeight;
    states_.push_back(State{root, 1.0f, BlendMode::Normal, {}});
}

void Painter::drawObject(DisplayObject& object)
{
    // Returning before the push skips the whole subtree and leaves the stack balanced.
    if (!object.visible() || object.alpha() <= 0 || object.isDisposed())
        return;
    pushState(object);
    object.render(*this);
    popState();
}

void Painter::pushState(DisplayObject& o)
{
    const State& top = states_.back();
    // Built as a separate value because push_back may move the stack's storage and leave top
    // dangling.
    State s;
    s.matrix = o.transformationMatrix().concat(top.matrix);
    // Alphas multiply down the tree: 0.5 inside 0.5 draws at 0.25.
    s.alpha = top.alpha * o.alpha();
    s.blend = o.blendMode() == BlendMode::Auto ? top.blend : o.blendMode();
    // Effects don't combine: an object's own effect replaces the inherited one for its subtree.
    s.effect = o.colorEffect().isNone() ? top.effect : o.colorEffect();
    states_.push_back(s);
}

void Painter::popState()
{
    // The root state stays, so states_.back() remains valid even after a surplus pop.
    if (states_.size() > 1)
        states_.pop_back();
}

// Clips are upright pixel boxes, so a rotated rectangle clips to its bounding box. After false the
// caller must not call popClip, which would remove an outer clip instead.
bool Painter::pushClip(const Rectangle& local)
{
    Rectangle r = matrix().transformRect(local);
    // Each edge is rounded to the nearest pixel by itself, so neighbouring clips that share an
    // edge leave no gap: 10.4 to 20.6 becomes 10 to 21.
    int x0 = static_cast<int>(std::floor(r.x + 0.5f)), y0 = static_cast<int>(std::floor(r.y + 0.5f));
    int x1 = static_cast<int>(std::floor(r.right() + 0.5f)), y1 = static_cast<int>(std::floor(r.bottom() + 0.5f));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, targetWidth_);
    y1 = std::min(y1, targetHeight_);
    // The top box was already cut by those around it, so intersecting with it alone is enough.
    if (!clipStack_.empty()) {
        const ClipBox& c = list_.clips[clipStack_.back()];
        x0 = std::max(x0, c.x);
        y0 = std::max(y0, c.y);
        x1 = std::min(x1, c.x + c.w);
        y1 = std::min(y1, c.y + c.h);
    }
    if (x1 <= x0 || y1 <= y0)
        return false;
    list_.clips.push_back(ClipBox{x0, y0, x1 - x0, y1 - y0});
    // The stack holds indices into list_.clips. Boxes stay in the list after popClip, because
    // recorded commands still refer to them by index.
    clipStack_.push_back(static_cast<int>(list_.clips.size()) - 1);
    return true;
}

bool Painter::shows(const Rectangle& local) const
{
    if (targetWidth_ >= UNBOUNDED || targetHeight_ >= UNBOUNDED)
        return true;
    const Rectangle r = matrix().transformRect(local);
    float x0 = 0, y0 = 0, x1 = static_cast<float>(targetWidth_), y1 = static_cast<float>(targetHeight_);
    if (!clipStack_.empty()) {
        const ClipBox& c = list_.clips[clipStack_.back()];
        x0 = static_cast<float>(c.x), y0 = static_cast<float>(c.y);
        x1 = static_cast<float>(c.x + c.w), y1 = static_cast<float>(c.y + c.h);
    }
    // A pixel of margin: whatever rounding puts on an edge pixel is kept.
    return r.right() > x0 - 1 && r.x < x1 + 1 && r.bottom() > y0 - 1 && r.y < y1 + 1;
}

void Painter::popClip()
{
    if (!clipStack_.empty())
        clipStack_.pop_back();
}

void Painter::quad(NativeTexture* texture, bool smoothing, const Corner corners[4])
{
    mesh(texture, smoothing, corners, 4, quadIndices, 6);
}

void Painter::mesh(NativeTexture* texture, bool smoothing, const Corner* corners, int count, const uint16_t* indices,
                   int indexCount)
{
    const State& s = states_.back();
    if (s.alpha <= 0)
        return;
    const ColorEffect& e = s.effect;
    // Without a texture there is no copy to make; emit applies the effect to the corner colours
    // instead.
    if (e.isNone() || !texture) {
        emit(texture, smoothing, s.blend, corners, count, indices, indexCount, 1.0f, 0);
        return;
    }
    // The rows of the texture this mesh reads (corners are in its pixels), so a copy is made
    // only where it is drawn.
    float v0 = 1, v1 = 0;
    const float texH = texture->height() > 0 ? static_cast<float>(texture->height()) : 1.0f;
    // With a texture 256 high, corners at v 64 and 128 ask for the rows from 0.25 to 0.5.
    for (int i = 0; i < count; ++i)
        v0 = std::min(v0, corners[i].v / texH), v1 = std::max(v1, corners[i].v / texH);
    if (count == 0)
        v0 = 0, v1 = 1;
    // Desaturation: the grey copy, with the original over it as much as saturation is left.
    NativeTexture* grey = e.saturation < 0 ? texture->greyCopy(v0, v1) : nullptr;
    // When no grey copy can be had, the texture is drawn in its own colours and only darkening is
    // applied.
    if (grey) {
        emit(grey, smoothing, s.blend, corners, count, indices, indexCount, 1.0f, 2);
        // Saturation -0.25 draws the original at 0.75 alpha over the grey; at -1 nothing is kept
        // and the grey stands alone.
        float keep = 1.0f + std::max(-1.0f, e.saturation);
        if (keep > 0)
            emit(texture, smoothing, s.blend, corners, count, indices, indexCount, keep, 0);
    } else {
        emit(texture, smoothing, s.blend, corners, count, indices, indexCount, 1.0f, e.brightness < 0 ? -1 : 0);
    }
    // Brightening: the white silhouette added on top at the brightness.
    if (e.brightness > 0)
        if (NativeTexture* white = texture->whiteCopy(v0, v1))
            emit(white, smoothing, BlendMode::Add, corners, count, indices, indexCount, std::min(1.0f, e.brightness), 1);
}

void Painter::replay(const DrawList& local)
{
    const State& s = states_.back();
    const Matrix& m = s.matrix;
    for (const DrawCommand& src : local.commands) {
        // Commands recorded as Normal take the present blend mode; others keep the one they were
        // recorded with.
        BlendMode blend = src.blend == BlendMode::Normal ? s.blend : src.blend;
        DrawCommand& cmd = commandFor(src.texture, blend, src.smoothing);
        // Vertices of a frozen list are laid out command by command, so this run is contiguous.
        const int base = static_cast<int>(list_.vertices.size());
        int lo = INT32_MAX, hi = -1;
        // Finds the lowest and highest vertex this command uses, so only that run is copied.
        for (uint32_t i = 0; i < src.indexCount; ++i) {
            int k = local.indices[src.firstIndex + i];
            lo = std::min(lo, k);
            hi = std::max(hi, k);
        }
        // A command without indices leaves hi below lo and has nothing to copy.
        if (hi < lo)
            continue;
        for (int k = lo; k <= hi; ++k) {
            Vertex v = local.vertices[k];
            float x = v.x, y = v.y;
            v.x = m.a * x + m.c * y + m.tx;
            v.y = m.b * x + m.d * y + m.ty;
            v.a = clampByte(v.a * s.alpha);
            list_.vertices.push_back(v);
        }
        // Indices move from the old run to the new one: with lo 8 and base 100, source index 10
        // becomes 102.
        for (uint32_t i = 0; i < src.indexCount; ++i)
            list_.indices.push_back(base + local.indices[src.firstIndex + i] - lo);
        cmd.indexCount += src.indexCount;
    }
}

// Only the last command is considered for merging, which preserves the drawing order. The
// reference returned is good until another command is added.
DrawCommand& Painter::commandFor(NativeTexture* texture, BlendMode blend, bool smoothing)
{
    int clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (!list_.commands.empty()) {
        DrawCommand& last = list_.commands.back();
        // Clips compare by index, so equal boxes pushed separately don't merge. Smoothing doesn't
        // matter without a texture.
        if (last.texture == texture && last.blend == blend && last.clip == clip && (last.smoothing == smoothing || !texture))
            return last;
    }
    // The first index is taken from the list's present length, so callers must ask for the command
    // before appending indices and add their count afterwards.
    list_.commands.push_back(
        DrawCommand{texture, blend, smoothing, clip, static_cast<uint32_t>(list_.indices.size()), 0});
    return list_.commands.back();
}

// mode 0: corner colours as given; -1: darkened by the (negative) brightness; 1: an additive
// pass whose colour is the brightness itself; 2: the grey pass, corner colours greyed.
void Painter::emit(NativeTexture* texture, bool smoothing, BlendMode blend, const Corner* corners, int count,
                   const uint16_t* indices, int indexCount, float alphaScale, int mode)
{
    const State& s = states_.back();
    DrawCommand& cmd = commandFor(texture, blend, smoothing);
    const Matrix& m = s.matrix;
    const int base = static_cast<int>(list_.vertices.size());
    const float a = s.alpha * alphaScale;
    // Brightness -0.25 gives a factor of 0.75. Positive brightness gives more than 1, which the
    // grey and untextured cases cap at 1.
    const float dark = 1.0f + std::max(-1.0f, s.effect.brightness);
    float texW = texture ? static_cast<float>(texture->width()) : 1.0f;
    float texH = texture ? static_cast<float>(texture->height()) : 1.0f;
    for (int i = 0; i < count; ++i) {
        const Corner& c = corners[i];
        Vertex v;
        v.x = m.a * c.x + m.c * c.y + m.tx;
        v.y = m.b * c.x + m.d * c.y + m.ty;
        // Corners carry texture pixels while vertices carry shares of the texture: u 64 in a width
        // of 256 becomes 0.25.
        v.u = c.u / texW;
        v.v = c.v / texH;
        float r = static_cast<float>((c.color >> 16) & 255), g = static_cast<float>((c.color >> 8) & 255),
              b = static_cast<float>(c.color & 255);
        if (mode == -1) {
            r *= dark;
            g *= dark;
            b *= dark;
        } else if (mode == 2) {
            // The grey pass greys a tint too (text pictures are white and tinted).
            float l = 0.3f * r + 0.59f * g + 0.11f * b;
            r = g = b = l * std::min(1.0f, dark);
        } else if (mode == 1) {
            // mesh passes the brightness as alphaScale, so 0.5 adds a grey of about 128 wherever
            // the silhouette is opaque.
            r = g = b = 255.0f * alphaScale;
        }
        if (!texture && !s.effect.isNone()) {
            float l = 0.3f * r + 0.59f * g + 0.11f * b;
            // Turns negative saturation into a share of grey, and positive into 0. At -0.5, pure
            // red has a grey of 76.5 and ends near (166, 38, 38).
            float k = -std::max(-1.0f, std::min(0.0f, s.effect.saturation));
            r += (l - r) * k;
            g += (l - g) * k;
            b += (l - b) * k;
            // Only one of add and mul has an effect: positive brightness adds to the channels,
            // negative scales them down.
            float add = std::max(0.0f, s.effect.brightness) * 255.0f;
            float mul = std::min(1.0f, dark);
            r = r * mul + add;
            g = g * mul + add;
            b = b * mul + add;
        }
        v.r = clampByte(r);
        v.g = clampByte(g);
        v.b = clampByte(b);
        // In the additive pass the brightness is already in the colour, so only the state's alpha
        // is used; taking a would count it twice.
        v.a = clampByte(static_cast<float>((c.color >> 24) & 255) * (mode == 1 ? s.alpha : a));
        list_.vertices.push_back(v);
    }
    // The mesh's indices count from its own first corner, so base shifts them to where its
    // vertices begin in the shared list.
    for (int i = 0; i < indexCount; ++i)
        list_.indices.push_back(base + indices[i]);
    cmd.indexCount += static_cast<uint32_t>(indexCount);
}

} // namespace platform
