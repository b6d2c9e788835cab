#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// The pixel sums of the software rasteriser, on 0xAARRGGBB straight-alpha colours, as SDL's
// renderer computes them.
namespace pixel {

inline uint32_t div255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Two 8-bit lanes of a pixel (r and b, or a and g) mixed at once; f is 0..256 of b.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f)
{
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f) >> 8) & 0xFF00FFu;
    const uint32_t ag = (((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Each lane of the 16-bit-lane sum divided by 255, rounded; the results at bits 0-7 and 16-23.
inline uint32_t lanes255(uint32_t x)
{
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// A texel tinted by a colour, channel by channel.
inline uint32_t modulate(uint32_t s, uint32_t c)
{
    if ((c & 0xFFFFFFu) == 0xFFFFFFu)
        return (s & 0xFFFFFFu) | (div255((s >> 24) * (c >> 24)) << 24);
    const uint32_t rb = lanes255(((s >> 16) & 255) * ((c >> 16) & 255) << 16 | (s & 255) * (c & 255));
    const uint32_t ag = lanes255((s >> 24) * (c >> 24) << 16 | ((s >> 8) & 255) * ((c >> 8) & 255));
    return rb | (ag << 8);
}

// s over d.
inline void blendNormal(uint32_t& d, uint32_t s)
{
    const uint32_t a = s >> 24;
    if (a == 0)
        return;
    if (a == 255) {
        d = s;
        return;
    }
    const uint32_t ia = 255 - a, p = d;
    const uint32_t rb = lanes255((s & 0xFF00FFu) * a + (p & 0xFF00FFu) * ia);
    const uint32_t ag = lanes255((((s >> 8) & 0xFFu) | 0xFF0000u) * a + ((p >> 8) & 0xFF00FFu) * ia);
    d = rb | (ag << 8);
}

} // namespace pixel

// The loops over a row of pixels that most of a frame's time goes to, in plain code and in the
// vector instructions a processor may have. Every set gives the same bits as the plain one.
enum class RasterKernels { Scalar, Sse2, Avx2 };

struct RowKernels {
    // s over d, pixel by pixel; tinted by colour first (channel by channel) in blendTinted.
    void (*blend)(uint32_t* d, const uint32_t* s, int n);
    void (*blendTinted)(uint32_t* d, const uint32_t* s, int n, uint32_t colour);
    // colour over each of n pixels.
    void (*blendColour)(uint32_t* d, int n, uint32_t colour);
    // out[i] = a[i] mixed with f of 0..256 of b[i].
    void (*lerpRun)(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t f);
    // out[i] = texels[col[i]] mixed with weight[i] of 0..256 of texels[col[i] + 1], from a row of
    // width texels; that second texel must be in the row even where its weight is 0. plan, when
    // not null, is what planAcross made of these columns (the same width and the same col).
    void (*mixAcross)(uint32_t* out, const uint32_t* texels, int width, const int* col, const uint32_t* weight, int n,
                      const int* plan);
};

// Columns that serve many rows worked out once for the vector loops: for each four columns from
// the first, the first of the eight texels their pairs lie within (-1 where they spread wider,
// or run past the row) and each pair's two places among those eight: acrossPlanInts(n) ints.
constexpr int acrossPlanInts(int n) { return n / 4 * 9; }
void planAcross(int* plan, const int* col, int n, int width);

// Whether this processor (and this build) has the set.
bool hasRasterKernels(RasterKernels set);
// The fastest set this processor has.
RasterKernels bestRasterKernels();
// The set's loops; the plain ones when the processor lacks it.
const RowKernels& rowKernels(RasterKernels set);

} // namespace platform
