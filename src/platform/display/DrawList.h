#pragma once

#include "platform/display/BlendMode.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace platform {

class NativeTexture;

// Same layout as SDL_Vertex, so the SDL backend hands the array over as it is.
struct Vertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

struct ClipBox {
    int x, y, w, h;
    bool operator==(const ClipBox&) const = default;
};

// The pixels both boxes hold (empty, w or h 0, when none).
inline ClipBox intersect(const ClipBox& a, const ClipBox& b)
{
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
// Whether every pixel of inner is in outer.
inline bool contains(const ClipBox& outer, const ClipBox& inner)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// One backend draw: a run of triangles sharing texture, blending, filtering and clip.
struct DrawCommand {
    NativeTexture* texture; // null draws the vertex colours alone
    BlendMode blend;
    bool smoothing;
    int clip; // index into clips, -1 for none
    uint32_t firstIndex;
    uint32_t indexCount;
};

// What a frame draws, in target pixels; built by the painter, executed by a renderer.
// Cleared, not freed, between frames so a steady scene allocates nothing.
struct DrawList {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;
    std::vector<ClipBox> clips;

    void clear()
    {
        vertices.clear();
        indices.clear();
        commands.clear();
        clips.clear();
    }
};

} // namespace platform
