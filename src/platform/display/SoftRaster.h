#pragma once

#include "platform/display/BlendMode.h"
#include "platform/display/DrawList.h"
#include "platform/display/RasterKernels.h"

#include <cstdint>
#include <vector>

namespace platform {

// Pixels the software renderer draws into or reads from: 0xAARRGGBB, row by row.
struct PixelBuffer {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
};

// Rasterises triangles on the CPU. A pixel is drawn when its centre lies inside (edges on a
// 1/256 pixel grid, the top and left edges inside), so a triangle draws the same pixels through
// any clip and two triangles sharing an edge never both draw a pixel on it: a part of the
// screen redrawn alone comes out as the whole screen drawn at once. Colours are straight alpha,
// blended as SDL's renderer blends them.
class SoftRaster {
public:
    // Triangles (indices into vertices, three a triangle) of texture, or of the vertex colours
    // alone when texture is null, drawn within clip. Smoothing samples bilinearly, within the
    // texture region the triangles show, so an atlas's neighbours never bleed in.
    void triangles(const PixelBuffer& target, const ClipBox& clip, const Vertex* vertices, const int* indices,
                   int count, const PixelBuffer* texture, bool smoothing, BlendMode blend);
    // The box set to the colour, unblended.
    static void fill(const PixelBuffer& target, const ClipBox& box, uint32_t argb);

    // The pixel box a triangle can touch (empty when it has no area), before any clip.
    static ClipBox bounds(const Vertex& a, const Vertex& b, const Vertex& c);

    // What the first two triangles of indices draw when triangles takes them as one upright
    // picture: the pixels whose centres they cover, the vertices' colour (0xAARRGGBB) and, when
    // textured, the texels they read. False when they are not one.
    struct Cover {
        ClipBox pixels;
        ClipBox texels;
        uint32_t colour;
    };
    static bool uprightCover(const Vertex* vertices, const int* indices, int count, const PixelBuffer* texture,
                             Cover& out);

    // The row loops this rasteriser runs (the fastest the processor has, unless told): every
    // set draws the same pixels.
    void useKernels(RasterKernels set) { kernels_ = &rowKernels(set); }

    // The texels under an upright picture's pixel columns cx0 .. cx0 + n - 1, whose centres x + 0.5
    // sample the texture at texel position uAt + (x + 0.5) * du: the first of two texels side by
    // side and the weight (0..256) of the second when smoothing, else the nearest texel with
    // weight 0, within texels lo..hi of a row of tw. True when they meet the texels one to one
    // (col[0] then holds the first). Stepped in fixed point; in double, the slower reference
    // that it matches to the bit, when told.
    enum class ColumnMath { Fixed, Double };
    static bool columns(int* col, uint32_t* weight, int cx0, int n, double uAt, double du, bool smoothing, int lo, int hi,
                        int tw, ColumnMath math = ColumnMath::Fixed);

private:
    const RowKernels* kernels_ = &rowKernels(bestRasterKernels());

    // Columns of the upright quad being drawn: the first of two texels side by side, the weight
    // of the second.
    std::vector<int> col0_;
    std::vector<uint32_t> colWeight_;
    // Its rows likewise: the texture row (the first of two when smoothing) and the second's weight.
    std::vector<int> row0_;
    std::vector<uint32_t> rowWeight_;
    std::vector<int> plan_; // the columns as the vector loops take them (planAcross)
    std::vector<uint32_t> run_; // one row's samples
    std::vector<uint32_t> across_[2]; // two texture rows mixed across the columns

    struct Quad;
    void quad(const PixelBuffer& target, const ClipBox& clip, const Quad& q, const PixelBuffer* texture,
              bool smoothing, BlendMode blend);
    void triangle(const PixelBuffer& target, const ClipBox& clip, const Vertex& a, const Vertex& b, const Vertex& c,
                  const PixelBuffer* texture, bool smoothing, BlendMode blend);
};

} // namespace platform
