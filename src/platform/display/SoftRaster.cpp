#include "platform/display/SoftRaster.h"

#include "platform/display/RasterKernels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>

namespace platform {

namespace {

constexpr int SUB = 256; // positions are snapped to 1/256 of a pixel
constexpr double LIMIT = 1 << 20; // farther than this a triangle is not drawn (garbage positions)

using pixel::div255;
using pixel::lanes255;
using pixel::lerp;
using pixel::modulate;

// Bilinear mix of four texels (top pair, bottom pair) with weights fx, fy of 0..256; flat areas
// cost a comparison.
inline uint32_t mix4(uint32_t p00, uint32_t p01, uint32_t p10, uint32_t p11, uint32_t fx, uint32_t fy)
{
    if (p00 == p01 && p10 == p11)
        return p00 == p10 || !fy ? p00 : lerp(p00, p10, fy);
    const uint32_t top = fx ? lerp(p00, p01, fx) : p00;
    if (!fy)
        return top;
    return lerp(top, fx ? lerp(p10, p11, fx) : p10, fy);
}

// The blend modes, as SDL's renderer computes them on straight-alpha colours.
struct Normal {
    static constexpr bool SKIPS_CLEAR = true;
    static void apply(uint32_t& d, uint32_t s) { pixel::blendNormal(d, s); }
};
struct Add {
    static constexpr bool SKIPS_CLEAR = true;
    static void apply(uint32_t& d, uint32_t s)
    {
        const uint32_t a = s >> 24;
        if (a == 0)
            return;
        const uint32_t p = d;
        auto ch = [&](int sh) { return std::min(255u, ((p >> sh) & 255) + div255(((s >> sh) & 255) * a)) << sh; };
        d = (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    }
};
struct Multiply {
    // SDL's multiply brightens by a clear texel's colour: such texels are not skipped.
    static constexpr bool SKIPS_CLEAR = false;
    static void apply(uint32_t& d, uint32_t s)
    {
        const uint32_t a = s >> 24, ia = 255 - a, p = d;
        auto ch = [&](int sh) {
            const uint32_t dc = (p >> sh) & 255;
            return std::min(255u, div255(((s >> sh) & 255) * dc + dc * ia)) << sh;
        };
        d = (p & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    }
};
struct Replace {
    static constexpr bool SKIPS_CLEAR = false;
    static void apply(uint32_t& d, uint32_t s) { d = s; }
};
struct Erase {
    static constexpr bool SKIPS_CLEAR = true;
    static void apply(uint32_t& d, uint32_t s)
    {
        const uint32_t a = s >> 24;
        if (a == 0)
            return;
        const uint32_t k = 255 - a, p = d;
        const uint32_t rb = lanes255((p & 0xFF00FFu) * k), ag = lanes255(((p >> 8) & 0xFF00FFu) * k);
        d = rb | (ag << 8);
    }
};

inline int ceilDiv(int64_t a, int64_t b) { return static_cast<int>(a >= 0 ? (a + b - 1) / b : -((-a) / b)); }

// The first pixel whose centre is at or past the snapped position.
inline int firstCentre(int64_t snapped) { return ceilDiv(snapped - SUB / 2, SUB); }

inline int64_t snap(float v) { return static_cast<int64_t>(std::llrint(static_cast<double>(v) * SUB)); }

inline bool sane(const Vertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) < LIMIT && std::fabs(v.y) < LIMIT &&
           std::isfinite(v.u) && std::isfinite(v.v);
}

inline uint32_t packed(const Vertex& v)
{
    return (static_cast<uint32_t>(v.a) << 24) | (static_cast<uint32_t>(v.r) << 16) | (static_cast<uint32_t>(v.g) << 8) | v.b;
}

// The texel range [lo, hi] a region of texture coordinates covers (t0..t1 as shares of size).
inline void texelRange(float t0, float t1, int size, int& lo, int& hi)
{
    const double a = std::min(t0, t1) * static_cast<double>(size), b = std::max(t0, t1) * static_cast<double>(size);
    lo = std::clamp(static_cast<int>(std::floor(a + 1e-3)), 0, size - 1);
    hi = std::clamp(static_cast<int>(std::ceil(b - 1e-3)) - 1, lo, size - 1);
}

// Floor of a position already kept well within int range.
inline int floorOf(double t)
{
    const int i = static_cast<int>(t);
    return i - (t < i ? 1 : 0);
}

inline double kept(double t) { return t < -1e8 ? -1e8 : (t > 1e8 ? 1e8 : t); }

// A texel position (in texels, pixel centres at .5) for bilinear sampling: the two texels and
// the weight of the second, kept within lo..hi.
inline void bilinear(double t, int lo, int hi, int& i0, int& i1, uint32_t& w)
{
    const double s = kept(t) - 0.5;
    int i = floorOf(s);
    w = static_cast<uint32_t>((s - i) * 256 + 0.5);
    if (w >= 256) {
        w = 0;
        ++i;
    }
    i0 = std::clamp(i, lo, hi);
    i1 = std::clamp(i + 1, lo, hi);
    if (i0 == i1)
        w = 0;
}

inline int nearest(double t, int lo, int hi) { return std::clamp(floorOf(kept(t)), lo, hi); }

// A run of source pixels, tinted by colour when Mod, blended onto the destination.
template <class B, bool Mod>
void blendScalar(uint32_t* d, const uint32_t* s, int n, uint32_t colour)
{
    for (int i = 0; i < n; ++i) {
        uint32_t p = s[i];
        if (B::SKIPS_CLEAR && (p >> 24) == 0)
            continue;
        if (Mod)
            p = modulate(p, colour);
        B::apply(d[i], p);
    }
}

// A run blended: the normal mode through the row kernels, the others pixel by pixel.
template <class B, bool Mod>
void blendSpan(const RowKernels& k, uint32_t* d, const uint32_t* s, int n, uint32_t colour)
{
    if constexpr (std::is_same_v<B, Normal>) {
        if (Mod)
            k.blendTinted(d, s, n, colour);
        else
            k.blend(d, s, n);
    } else {
        blendScalar<B, Mod>(d, s, n, colour);
    }
}

// The texture's rows mixed across the quad's columns, the last two kept: scaled a little, a
// texture row serves two rows of pixels and is mixed across once. Mixing across, then down,
// is what mix4 does, so a pixel comes out the same either way.
struct RowsAcross {
    uint32_t* buffer[2];
    int row[2] = {-1, -1};
    int slotOf(int r) const { return row[0] == r ? 0 : (row[1] == r ? 1 : -1); }
};

// Each row sampled into a run of pixels (or read straight from the texture where its texels
// meet the pixels one to one), then blended.
template <class B, bool Smooth, bool Mod>
void quadRows(const RowKernels& k, const PixelBuffer& target, int cx0, int cx1, int cy0, int cy1, const PixelBuffer& tex, const int* col0,
              const uint32_t* colWeight, bool direct, uint32_t* run, RowsAcross& across, const int* row0,
              const uint32_t* rowWeight, int vHi, const int* plan, uint32_t colour)
{
    const int n = cx1 - cx0;
    // Row r of the texture across the columns: a slot of `across`, filled unless it holds r.
    auto mixedAcross = [&](int r, int slot) -> const uint32_t* {
        const uint32_t* texels = tex.pixels + static_cast<size_t>(r) * tex.width;
        if (direct)
            return texels + col0[0];
        uint32_t* out = across.buffer[slot];
        if (across.row[slot] != r) {
            if (tex.width < 2)
                std::fill_n(out, n, texels[0]); // no pairs in a row of one texel: it is all there is
            else
                k.mixAcross(out, texels, tex.width, col0, colWeight, n, plan);
            across.row[slot] = r;
        }
        return out;
    };
    for (int y = cy0; y < cy1; ++y) {
        uint32_t* d = target.pixels + static_cast<size_t>(y) * target.width + cx0;
        const uint32_t* src = run;
        const int r0 = row0[y - cy0];
        if (Smooth) {
            const uint32_t fy = rowWeight[y - cy0];
            const int r1 = fy ? r0 + 1 : std::min(r0 + 1, vHi);
            int s0 = across.slotOf(r0);
            if (s0 < 0)
                s0 = across.row[0] == r1 ? 1 : 0;
            const uint32_t* top = mixedAcross(r0, s0);
            if (fy == 0)
                src = top;
            else
                k.lerpRun(run, top, mixedAcross(r1, 1 - s0), n, fy);
        } else {
            const uint32_t* texels = tex.pixels + static_cast<size_t>(r0) * tex.width;
            if (direct)
                src = texels + col0[0];
            else
                for (int i = 0; i < n; ++i)
                    run[i] = texels[col0[i]];
        }
        blendSpan<B, Mod>(k, d, src, n, colour);
    }
}

template <class B>
void fillRows(const RowKernels& k, const PixelBuffer& target, const ClipBox& box, uint32_t colour)
{
    for (int y = box.y; y < box.y + box.h; ++y) {
        uint32_t* d = target.pixels + static_cast<size_t>(y) * target.width + box.x;
        if constexpr (std::is_same_v<B, Normal>) {
            k.blendColour(d, box.w, colour);
        } else {
            for (int i = 0; i < box.w; ++i)
                B::apply(d[i], colour);
        }
    }
}

struct Edge {
    int64_t a, b, c; // a*x + b*y + c at fixed-point positions
    int64_t bias;    // 0 on a top or left edge (its own pixels), 1 elsewhere
    int64_t at(int64_t x, int64_t y) const { return a * x + b * y + c - bias; }
};

Edge edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    // Positive inside for the orientation the caller arranges (clockwise on screen, y down).
    Edge e{-(y1 - y0), x1 - x0, 0, 0};
    e.c = -(e.a * x0 + e.b * y0);
    const bool top = y1 == y0 && x1 > x0, left = y1 < y0;
    e.bias = top || left ? 0 : 1;
    return e;
}

inline int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A texel position in 32.32 fixed point (the half texel already taken off for bilinear sampling):
// the two texels and the weight of the second, kept within lo..hi.
inline void bilinearFixed(int64_t s, int lo, int hi, int& i0, int& i1, uint32_t& w)
{
    const int64_t r = s + (int64_t{1} << 23); // the weight rounded to 1/256
    const int64_t i = r >> 32;
    w = static_cast<uint32_t>((r >> 24) & 255);
    i0 = static_cast<int>(std::clamp<int64_t>(i, lo, hi));
    i1 = static_cast<int>(std::clamp<int64_t>(i + 1, lo, hi));
    if (i0 == i1)
        w = 0;
}

// A texture coordinate across the triangle: in 32.32 fixed point at pixel column 0 of a row and
// per column, so its value at a pixel is the same whichever pixel of the row a run starts at.
struct Plane {
    double perX = 0, perY = 0, at0 = 0; // texels per pixel column, per row, at pixel (0, 0)
    int64_t step = 0;

    // t0..t2 (shares of size) at the vertices, weighted by the edges opposite them.
    Plane(const Edge (&e)[3], double area, float t0, float t1, float t2, int size, double offset)
    {
        const double k = static_cast<double>(size) / area;
        const double a = (t0 * e[0].a + t1 * e[1].a + t2 * e[2].a) * k;
        const double b = (t0 * e[0].b + t1 * e[1].b + t2 * e[2].b) * k;
        const double c = (t0 * e[0].c + t1 * e[1].c + t2 * e[2].c) * k;
        perX = a * SUB;
        perY = b * SUB;
        at0 = a * (SUB / 2) + b * (SUB / 2) + c - offset;
        step = static_cast<int64_t>(std::llrint(perX * 4294967296.0));
    }
    int64_t rowStart(int y) const { return static_cast<int64_t>(std::llrint((at0 + perY * y) * 4294967296.0)); }
    // Past these a picture is shrunk to nothing anyway, and the fixed point would overflow.
    bool sane() const { return std::fabs(perX) < (1 << 15) && std::fabs(perY) < (1 << 15) && std::fabs(at0) < (1 << 27); }
};

// Each row's run of pixels inside all three edges; texture coordinates stepped along it in fixed
// point and colours weighed from the exact edge values, so a pixel comes out the same through any
// clip.
template <class B, bool Smooth, bool Textured>
void triangleRows(const PixelBuffer& target, const ClipBox& box, const Edge (&e)[3], double area, const Vertex* v[3],
                  const PixelBuffer* tex, int uLo, int uHi, int vLo, int vHi)
{
    const uint32_t c0 = packed(*v[0]);
    const bool flat = c0 == packed(*v[1]) && c0 == packed(*v[2]);
    const double offset = Smooth ? 0.5 : 0.0;
    const Plane u = Textured ? Plane(e, area, v[0]->u, v[1]->u, v[2]->u, tex->width, offset) : Plane(e, area, 0, 0, 0, 1, 0);
    const Plane t = Textured ? Plane(e, area, v[0]->v, v[1]->v, v[2]->v, tex->height, offset) : Plane(e, area, 0, 0, 0, 1, 0);
    if (Textured && (!u.sane() || !t.sane()))
        return;
    for (int y = box.y; y < box.y + box.h; ++y) {
        const int64_t py = static_cast<int64_t>(y) * SUB + SUB / 2;
        int from = box.x, to = box.x + box.w - 1;
        for (const Edge& k : e) {
            // a * X + rest >= 0 at X = px * SUB + SUB / 2.
            const int64_t rest = k.b * py + k.c - k.bias + k.a * (SUB / 2);
            if (k.a == 0) {
                if (rest < 0)
                    from = to + 1;
            } else if (k.a > 0) {
                from = static_cast<int>(std::max<int64_t>(from, -floorDiv(rest, k.a * SUB)));
            } else {
                to = static_cast<int>(std::min<int64_t>(to, floorDiv(rest, -k.a * SUB)));
            }
        }
        if (from > to)
            continue;
        int64_t su = u.rowStart(y) + u.step * from, sv = t.rowStart(y) + t.step * from;
        int64_t w0 = e[0].at(static_cast<int64_t>(from) * SUB + SUB / 2, py) + e[0].bias;
        int64_t w1 = e[1].at(static_cast<int64_t>(from) * SUB + SUB / 2, py) + e[1].bias;
        const int64_t dw0 = e[0].a * SUB, dw1 = e[1].a * SUB;
        uint32_t* d = target.pixels + static_cast<size_t>(y) * target.width;
        for (int x = from; x <= to; ++x, su += u.step, sv += t.step, w0 += dw0, w1 += dw1) {
            uint32_t col = c0;
            if (!flat) {
                const double l0 = static_cast<double>(w0) / area, l1 = static_cast<double>(w1) / area;
                const double l2 = 1.0 - l0 - l1;
                auto mix = [&](uint8_t a, uint8_t b, uint8_t c) {
                    return static_cast<uint32_t>(std::clamp(a * l0 + b * l1 + c * l2 + 0.5, 0.0, 255.0));
                };
                col = (mix(v[0]->a, v[1]->a, v[2]->a) << 24) | (mix(v[0]->r, v[1]->r, v[2]->r) << 16) |
                      (mix(v[0]->g, v[1]->g, v[2]->g) << 8) | mix(v[0]->b, v[1]->b, v[2]->b);
            }
            uint32_t s = col;
            if (Textured) {
                if (Smooth) {
                    int x0, x1, y0, y1;
                    uint32_t fx, fy;
                    bilinearFixed(su, uLo, uHi, x0, x1, fx);
                    bilinearFixed(sv, vLo, vHi, y0, y1, fy);
                    const uint32_t* r0 = tex->pixels + static_cast<size_t>(y0) * tex->width;
                    const uint32_t* r1 = tex->pixels + static_cast<size_t>(y1) * tex->width;
                    s = mix4(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
                } else {
                    const int tx = static_cast<int>(std::clamp<int64_t>(su >> 32, uLo, uHi));
                    const int ty = static_cast<int>(std::clamp<int64_t>(sv >> 32, vLo, vHi));
                    s = tex->pixels[static_cast<size_t>(ty) * tex->width + tx];
                }
                if (B::SKIPS_CLEAR && (s >> 24) == 0)
                    continue;
                if (col != 0xFFFFFFFFu)
                    s = modulate(s, col);
            }
            B::apply(d[x], s);
        }
    }
}

template <class B>
void triangleBlend(const PixelBuffer& target, const ClipBox& box, const Edge (&e)[3], double area, const Vertex* v[3],
                   const PixelBuffer* tex, bool smoothing, int uLo, int uHi, int vLo, int vHi)
{
    if (!tex)
        triangleRows<B, false, false>(target, box, e, area, v, tex, 0, 0, 0, 0);
    else if (smoothing)
        triangleRows<B, true, true>(target, box, e, area, v, tex, uLo, uHi, vLo, vHi);
    else
        triangleRows<B, false, true>(target, box, e, area, v, tex, uLo, uHi, vLo, vHi);
}

} // namespace

// The quad's columns: pixel cx0 + i samples the texture at uAt + (cx0 + i + 0.5) * du, each
// column's texels as bilinear() or nearest() take them from that position in double. The
// positions step in 32.32 fixed point instead (in 256ths of a texel when smoothing, less the
// half texel and plus a half for rounding, so a column's texel and weight are the floor's two
// parts). A step that lands within a hair of a rounding boundary (about one column in
// thousands), or a quad too far out for the fixed point, is worked out in double as before,
// so every column comes out the same to the bit.
bool SoftRaster::columns(int* col, uint32_t* weight, int cx0, int n, double uAt, double du, bool smoothing, int lo,
                         int hi, int tw, ColumnMath math)
{
    constexpr double ONE = 4294967296.0;
    constexpr int64_t HAIR = int64_t{1} << 18; // 2^-14 of a step: far more than either way's rounding
    const double scale = smoothing ? 256 : 1, bias = smoothing ? -127.5 : 0;
    const double x0 = cx0 + 0.5;
    const bool fixed = math == ColumnMath::Fixed && n <= (1 << 14) && std::fabs(uAt) + std::fabs(du) * (std::fabs(x0) + n) < (1 << 20);
    int64_t at = fixed ? std::llrint((scale * (uAt + x0 * du) + bias) * ONE) : 0;
    const int64_t step = fixed ? std::llrint(scale * du * ONE) : 0;
    bool direct = true;
    int first = 0;
    for (int i = 0; i < n; ++i, at += step) {
        int c0, c1;
        uint32_t w = 0;
        if (!fixed || static_cast<uint32_t>(at + HAIR) < static_cast<uint32_t>(2 * HAIR)) {
            const double t = uAt + (x0 + i) * du;
            if (smoothing)
                bilinear(t, lo, hi, c0, c1, w);
            else
                c0 = c1 = nearest(t, lo, hi);
        } else if (smoothing) {
            const int64_t k = at >> 32; // the texel, times 256, plus the weight of the next
            const int64_t t = k >> 8;
            w = static_cast<uint32_t>(k & 255);
            c0 = static_cast<int>(std::clamp<int64_t>(t, lo, hi));
            c1 = static_cast<int>(std::clamp<int64_t>(t + 1, lo, hi));
            if (c0 == c1)
                w = 0;
        } else {
            c0 = c1 = static_cast<int>(std::clamp<int64_t>(at >> 32, lo, hi));
        }
        if (i == 0)
            first = c0;
        direct = direct && w == 0 && c0 == first + i;
        // Held on the row's last texel: the pair one to the left, all of its second.
        if (smoothing && c1 != c0 + 1 && c0 + 1 >= tw && c0 > 0) {
            --c0;
            w = 256;
        }
        col[i] = c0;
        weight[i] = w;
    }
    if (direct)
        col[0] = first;
    return direct;
}

// An upright rectangle made of two triangles, whose u follows x alone and v follows y alone,
// in one colour: drawn a row at a time.
struct SoftRaster::Quad {
    float x0, y0, x1, y1; // x0 < x1, y0 < y1
    float u0, u1, v0, v1; // at x0 / x1 and y0 / y1
    uint32_t colour;
};

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// The four distinct corners of a pair of triangles; false when they are not four.
bool fourCorners(const int* a, const int* b, int (&ids)[4])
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

bool sharesFourCorners(const int* a, const int* b)
{
    int ids[4];
    return fourCorners(a, b, ids);
}

bool uprightQuad(const Vertex* v, const int* a, const int* b, bool textured, float& x0, float& y0, float& x1, float& y1,
                 float& u0, float& u1, float& v0, float& v1, uint32_t& colour)
{
    int ids[4];
    if (!fourCorners(a, b, ids))
        return false;
    const Vertex& f = v[ids[0]];
    colour = packed(f);
    x0 = x1 = f.x;
    y0 = y1 = f.y;
    for (int id : ids) {
        const Vertex& p = v[id];
        if (packed(p) != colour)
            return false;
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    if (near(x0, x1) || near(y0, y1))
        return false;
    bool haveU0 = false, haveU1 = false, haveV0 = false, haveV1 = false;
    for (int id : ids) {
        const Vertex& p = v[id];
        const bool left = p.x == x0, top = p.y == y0;
        if (!left && p.x != x1)
            return false;
        if (!top && p.y != y1)
            return false;
        if (!textured)
            continue;
        float& u = left ? u0 : u1;
        bool& haveU = left ? haveU0 : haveU1;
        if (haveU && u != p.u)
            return false; // u changes down an edge: turned
        u = p.u;
        haveU = true;
        float& w = top ? v0 : v1;
        bool& haveV = top ? haveV0 : haveV1;
        if (haveV && w != p.v)
            return false;
        w = p.v;
        haveV = true;
    }
    // Both triangles must cover the rectangle, not overlap on one half.
    const double area = static_cast<double>(x1 - x0) * (y1 - y0);
    auto tri = [&](const int* t) {
        const Vertex &p = v[t[0]], &r = v[t[1]], &s = v[t[2]];
        return std::fabs((static_cast<double>(r.x) - p.x) * (s.y - p.y) - (static_cast<double>(s.x) - p.x) * (r.y - p.y)) / 2;
    };
    return std::fabs(tri(a) + tri(b) - area) < 1e-6 * area + 1e-6;
}

} // namespace

ClipBox SoftRaster::bounds(const Vertex& a, const Vertex& b, const Vertex& c)
{
    if (!sane(a) || !sane(b) || !sane(c))
        return {0, 0, 0, 0};
    const int64_t x0 = snap(std::min({a.x, b.x, c.x})), x1 = snap(std::max({a.x, b.x, c.x}));
    const int64_t y0 = snap(std::min({a.y, b.y, c.y})), y1 = snap(std::max({a.y, b.y, c.y}));
    const int px0 = firstCentre(x0), px1 = firstCentre(x1), py0 = firstCentre(y0), py1 = firstCentre(y1);
    // A centre exactly on the right or bottom edge may still be inside a slanted edge's pixel.
    return {px0, py0, std::max(0, px1 - px0 + 1), std::max(0, py1 - py0 + 1)};
}

bool SoftRaster::uprightCover(const Vertex* vertices, const int* indices, int count, const PixelBuffer* texture,
                              Cover& out)
{
    if (count < 6 || !sharesFourCorners(indices, indices + 3))
        return false;
    if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0))
        return false;
    Quad q;
    if (!uprightQuad(vertices, indices, indices + 3, texture != nullptr, q.x0, q.y0, q.x1, q.y1, q.u0, q.u1, q.v0, q.v1,
                     q.colour))
        return false;
    // quad draws nothing past the limit, nor where a corner is not a number.
    for (float c : {q.x0, q.x1, q.y0, q.y1})
        if (!(std::fabs(c) < LIMIT))
            return false;
    // The pixels and texels quad draws and reads.
    const int cx0 = firstCentre(snap(q.x0)), cx1 = firstCentre(snap(q.x1));
    const int cy0 = firstCentre(snap(q.y0)), cy1 = firstCentre(snap(q.y1));
    out.pixels = {cx0, cy0, std::max(0, cx1 - cx0), std::max(0, cy1 - cy0)};
    out.colour = q.colour;
    out.texels = {0, 0, 0, 0};
    if (texture) {
        int uLo, uHi, vLo, vHi;
        texelRange(q.u0, q.u1, texture->width, uLo, uHi);
        texelRange(q.v0, q.v1, texture->height, vLo, vHi);
        out.texels = {uLo, vLo, uHi - uLo + 1, vHi - vLo + 1};
    }
    return true;
}

void SoftRaster::fill(const PixelBuffer& target, const ClipBox& box, uint32_t argb)
{
    const ClipBox b = intersect(box, {0, 0, target.width, target.height});
    for (int y = b.y; y < b.y + b.h; ++y)
        std::fill_n(target.pixels + static_cast<size_t>(y) * target.width + b.x, b.w, argb);
}

void SoftRaster::triangles(const PixelBuffer& target, const ClipBox& clip, const Vertex* vertices, const int* indices,
                           int count, const PixelBuffer* texture, bool smoothing, BlendMode blend)
{
    const ClipBox box = intersect(clip, {0, 0, target.width, target.height});
    if (box.w <= 0 || box.h <= 0 || !target.pixels)
        return;
    if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0))
        return;
    const float left = static_cast<float>(box.x) - 1, top = static_cast<float>(box.y) - 1;
    const float right = static_cast<float>(box.x + box.w) + 1, bottom = static_cast<float>(box.y + box.h) + 1;
    // Whether the vertices of these indices all lie beyond one side of the clip.
    auto outside = [&](const int* t, int n) {
        bool l = true, r = true, u = true, d = true;
        for (int k = 0; k < n; ++k) {
            const Vertex& p = vertices[t[k]];
            l = l && p.x < left;
            r = r && p.x > right;
            u = u && p.y < top;
            d = d && p.y > bottom;
        }
        return l || r || u || d;
    };
    for (int i = 0; i + 3 <= count;) {
        const int* t = indices + i;
        // Two triangles over the same four corners go together, whatever the clip.
        if (i + 6 <= count && sharesFourCorners(t, t + 3)) {
            i += 6;
            if (outside(t, 6))
                continue;
            Quad q;
            if (uprightQuad(vertices, t, t + 3, texture != nullptr, q.x0, q.y0, q.x1, q.y1, q.u0, q.u1, q.v0, q.v1,
                            q.colour)) {
                quad(target, box, q, texture, smoothing, blend);
            } else {
                triangle(target, box, vertices[t[0]], vertices[t[1]], vertices[t[2]], texture, smoothing, blend);
                triangle(target, box, vertices[t[3]], vertices[t[4]], vertices[t[5]], texture, smoothing, blend);
            }
            continue;
        }
        i += 3;
        if (!outside(t, 3))
            triangle(target, box, vertices[t[0]], vertices[t[1]], vertices[t[2]], texture, smoothing, blend);
    }
}

void SoftRaster::quad(const PixelBuffer& target, const ClipBox& clip, const Quad& q, const PixelBuffer* texture,
                      bool smoothing, BlendMode blend)
{
    const int64_t sx0 = snap(q.x0), sx1 = snap(q.x1), sy0 = snap(q.y0), sy1 = snap(q.y1);
    if (std::fabs(q.x0) >= LIMIT || std::fabs(q.x1) >= LIMIT || std::fabs(q.y0) >= LIMIT || std::fabs(q.y1) >= LIMIT)
        return;
    const int cx0 = std::max(firstCentre(sx0), clip.x), cx1 = std::min(firstCentre(sx1), clip.x + clip.w);
    const int cy0 = std::max(firstCentre(sy0), clip.y), cy1 = std::min(firstCentre(sy1), clip.y + clip.h);
    if (cx1 <= cx0 || cy1 <= cy0)
        return;
    if (!texture) {
        const ClipBox b{cx0, cy0, cx1 - cx0, cy1 - cy0};
        switch (blend) {
        case BlendMode::Add:
            return fillRows<Add>(*kernels_, target, b, q.colour);
        case BlendMode::Multiply:
            return fillRows<Multiply>(*kernels_, target, b, q.colour);
        case BlendMode::None:
            return fillRows<Replace>(*kernels_, target, b, q.colour);
        case BlendMode::Erase:
            return fillRows<Erase>(*kernels_, target, b, q.colour);
        default:
            return fillRows<Normal>(*kernels_, target, b, q.colour);
        }
    }
    const int tw = texture->width, th = texture->height;
    int uLo, uHi, vLo, vHi;
    texelRange(q.u0, q.u1, tw, uLo, uHi);
    texelRange(q.v0, q.v1, th, vLo, vHi);
    // Texels per pixel, and the texel position at pixel position 0 (a centre at x is at x + 0.5).
    const double du = (static_cast<double>(q.u1) - q.u0) * tw / (static_cast<double>(q.x1) - q.x0);
    const double dv = (static_cast<double>(q.v1) - q.v0) * th / (static_cast<double>(q.y1) - q.y0);
    const double uAt = static_cast<double>(q.u0) * tw - q.x0 * du, vAt = static_cast<double>(q.v0) * th - q.y0 * dv;
    const int n = cx1 - cx0, m = cy1 - cy0;
    if (static_cast<int>(row0_.size()) < m) {
        row0_.resize(m);
        rowWeight_.resize(m);
    }
    // The rows as the columns, in a row of texels that never ends (a row's pair is the next row).
    SoftRaster::columns(row0_.data(), rowWeight_.data(), cy0, m, vAt, dv, smoothing, vLo, vHi, INT_MAX);
    if (static_cast<int>(col0_.size()) < n) {
        col0_.resize(n);
        colWeight_.resize(n);
        run_.resize(n);
        across_[0].resize(n);
        across_[1].resize(n);
        plan_.resize(acrossPlanInts(n));
    }
    RowsAcross across{{across_[0].data(), across_[1].data()}};
    const bool direct = SoftRaster::columns(col0_.data(), colWeight_.data(), cx0, n, uAt, du, smoothing, uLo, uHi, tw);
    if (smoothing && !direct && tw >= 2)
        planAcross(plan_.data(), col0_.data(), n, tw);
    const bool mod = q.colour != 0xFFFFFFFFu;
    auto run = [&](auto blendTag) {
        using B = decltype(blendTag);
        auto rows = [&](auto smooth, auto tinted) {
            quadRows<B, decltype(smooth)::value, decltype(tinted)::value>(
                *kernels_, target, cx0, cx1, cy0, cy1, *texture, col0_.data(), colWeight_.data(), direct,
                run_.data(), across, row0_.data(), rowWeight_.data(), vHi, plan_.data(), q.colour);
        };
        using Yes = std::true_type;
        using No = std::false_type;
        if (smoothing)
            mod ? rows(Yes{}, Yes{}) : rows(Yes{}, No{});
        else
            mod ? rows(No{}, Yes{}) : rows(No{}, No{});
    };
    switch (blend) {
    case BlendMode::Add:
        return run(Add{});
    case BlendMode::Multiply:
        return run(Multiply{});
    case BlendMode::None:
        return run(Replace{});
    case BlendMode::Erase:
        return run(Erase{});
    default:
        return run(Normal{});
    }
}

void SoftRaster::triangle(const PixelBuffer& target, const ClipBox& clip, const Vertex& a, const Vertex& b,
                          const Vertex& c, const PixelBuffer* texture, bool smoothing, BlendMode blend)
{
    const ClipBox box = intersect(bounds(a, b, c), clip);
    if (box.w <= 0 || box.h <= 0)
        return;
    const Vertex* v[3] = {&a, &b, &c};
    int64_t x[3], y[3];
    for (int k = 0; k < 3; ++k)
        x[k] = snap(v[k]->x), y[k] = snap(v[k]->y);
    int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0)
        return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area = -area;
    }
    // Edge k lies opposite vertex k.
    const Edge e[3] = {edge(x[1], y[1], x[2], y[2]), edge(x[2], y[2], x[0], y[0]), edge(x[0], y[0], x[1], y[1])};
    int uLo = 0, uHi = 0, vLo = 0, vHi = 0;
    if (texture) {
        texelRange(std::min({a.u, b.u, c.u}), std::max({a.u, b.u, c.u}), texture->width, uLo, uHi);
        texelRange(std::min({a.v, b.v, c.v}), std::max({a.v, b.v, c.v}), texture->height, vLo, vHi);
    }
    const double fa = static_cast<double>(area);
    switch (blend) {
    case BlendMode::Add:
        return triangleBlend<Add>(target, box, e, fa, v, texture, smoothing, uLo, uHi, vLo, vHi);
    case BlendMode::Multiply:
        return triangleBlend<Multiply>(target, box, e, fa, v, texture, smoothing, uLo, uHi, vLo, vHi);
    case BlendMode::None:
        return triangleBlend<Replace>(target, box, e, fa, v, texture, smoothing, uLo, uHi, vLo, vHi);
    case BlendMode::Erase:
        return triangleBlend<Erase>(target, box, e, fa, v, texture, smoothing, uLo, uHi, vLo, vHi);
    default:
        return triangleBlend<Normal>(target, box, e, fa, v, texture, smoothing, uLo, uHi, vLo, vHi);
    }
}

} // namespace platform
