#pragma once

#include "platform/display/BlendMode.h"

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
};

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
