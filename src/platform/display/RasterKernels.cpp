#include "platform/display/RasterKernels.h"

#if defined(__x86_64__) && defined(__SSE2__)
#define WORDGAME_RASTER_X86 1
#include <immintrin.h>
#endif

namespace platform {

namespace {

void blendScalar(uint32_t* d, const uint32_t* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (s[i] >> 24)
            pixel::blendNormal(d[i], s[i]);
}

void blendTintedScalar(uint32_t* d, const uint32_t* s, int n, uint32_t colour)
{
    for (int i = 0; i < n; ++i)
        if (s[i] >> 24)
            pixel::blendNormal(d[i], pixel::modulate(s[i], colour));
}

void blendColourScalar(uint32_t* d, int n, uint32_t colour)
{
    const uint32_t k = colour >> 24;
    if (k == 255)
        std::fill_n(d, n, colour); // opaque: what the sums give
    else if (k != 0)
        for (int i = 0; i < n; ++i)
            pixel::blendNormal(d[i], colour);
}

void lerpRunScalar(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t f)
{
    for (int i = 0; i < n; ++i)
        out[i] = pixel::lerp(a[i], b[i], f);
}

void mixAcrossScalar(uint32_t* out, const uint32_t* texels, int, const int* col, const uint32_t* weight, int n, const int*)
{
    for (int i = 0; i < n; ++i)
        out[i] = weight[i] ? pixel::lerp(texels[col[i]], texels[col[i] + 1], weight[i]) : texels[col[i]];
}

constexpr RowKernels kScalar{blendScalar, blendTintedScalar, blendColourScalar, lerpRunScalar, mixAcrossScalar};

#if WORDGAME_RASTER_X86
// The vector loops do the plain code's sums in 16-bit lanes, a channel a lane. Two of them:
// - a mix a * (256 - f) + b * f is a * 256 + (b - a) * f, and the blend s * k + d * (255 - k) is
//   d * 255 + (s - d) * k: one product instead of two. The true sum fits 16 bits, so its low 16
//   bits, all the lanes keep, are the sum itself;
// - the division by 255 is the plain code's (x + 128 + (x + 128) / 256) / 256.

inline __m128i div255(__m128i x)
{
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// s over d in 16-bit lanes, k the source's alpha in every lane of its pixel; the source's alpha
// lane counts as 255, so the result's alpha is k + dA * (255 - k) / 255.
inline __m128i over16(__m128i s, __m128i d, __m128i k)
{
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    s = _mm_or_si128(s, _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    const __m128i sum = _mm_add_epi16(_mm_sub_epi16(_mm_slli_epi16(d, 8), d), _mm_mullo_epi16(_mm_sub_epi16(s, d), k));
    return div255(sum);
}

inline __m128i alphas(__m128i half) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(half, 0xFF), 0xFF); }

template <bool Tinted>
void blendSse2(uint32_t* d, const uint32_t* s, int n, uint32_t colour)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i tint = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour)), zero);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i a = _mm_and_si128(p, opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF)
            continue; // four clear texels
        __m128i* dst = reinterpret_cast<__m128i*>(d + i);
        if (!Tinted && _mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xFFFF) {
            _mm_storeu_si128(dst, p); // four opaque ones cover, as the sums would
            continue;
        }
        __m128i plo = _mm_unpacklo_epi8(p, zero), phi = _mm_unpackhi_epi8(p, zero);
        if (Tinted) {
            plo = div255(_mm_mullo_epi16(plo, tint));
            phi = div255(_mm_mullo_epi16(phi, tint));
        }
        const __m128i q = _mm_loadu_si128(dst);
        const __m128i lo = over16(plo, _mm_unpacklo_epi8(q, zero), alphas(plo));
        const __m128i hi = over16(phi, _mm_unpackhi_epi8(q, zero), alphas(phi));
        _mm_storeu_si128(dst, _mm_packus_epi16(lo, hi));
    }
    if (Tinted)
        blendTintedScalar(d + i, s + i, n - i, colour);
    else
        blendScalar(d + i, s + i, n - i);
}

void blendPlainSse2(uint32_t* d, const uint32_t* s, int n) { blendSse2<false>(d, s, n, 0xFFFFFFFFu); }

// One colour over a run: its share s * k of each sum is the same everywhere.
void blendColourSse2(uint32_t* d, int n, uint32_t colour)
{
    const uint32_t k = colour >> 24;
    if (k == 0 || k == 255)
        return blendColourScalar(d, n, colour);
    const __m128i zero = _mm_setzero_si128();
    const __m128i share = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(colour | 0xFF000000u)), zero),
                                          _mm_set1_epi16(static_cast<short>(k)));
    const __m128i rest = _mm_set1_epi16(static_cast<short>(255 - k));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i* dst = reinterpret_cast<__m128i*>(d + i);
        const __m128i q = _mm_loadu_si128(dst);
        const __m128i lo = div255(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), rest)));
        const __m128i hi = div255(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), rest)));
        _mm_storeu_si128(dst, _mm_packus_epi16(lo, hi));
    }
    blendColourScalar(d + i, n - i, colour);
}

// Four pixels a of each mixed with f (of 0..256, in both 16-bit halves of the pixel's 32 bits)
// of b, as lerp does it: r and b in the 16-bit lanes of one register, a and g in another, so
// the pixels need no unpacking.
inline __m128i mixPixels(__m128i a, __m128i b, __m128i f)
{
    const __m128i low = _mm_set1_epi32(0x00FF00FF), high = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i rb = _mm_srli_epi16(
        _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(_mm_and_si128(b, low), _mm_and_si128(a, low)), f)), 8);
    const __m128i ag = _mm_and_si128(
        _mm_add_epi16(_mm_and_si128(a, high), _mm_mullo_epi16(_mm_sub_epi16(_mm_srli_epi16(b, 8), _mm_srli_epi16(a, 8)), f)),
        high);
    return _mm_or_si128(rb, ag);
}

void lerpRunSse2(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t f)
{
    const __m128i w = _mm_set1_epi16(static_cast<short>(f));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixPixels(p, q, w));
    }
    lerpRunScalar(out + i, a + i, b + i, n - i, f);
}

// Texels k and k + 1 of the row, side by side in the low 64 bits.
inline __m128i pairAt(const uint32_t* texels, int k)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + k));
}

// Two pixels' pairs as [p0 q0 p1 q1].
inline __m128i twoPairs(const uint32_t* texels, int k0, int k1)
{
    return _mm_unpacklo_epi64(pairAt(texels, k0), pairAt(texels, k1));
}

// Weights (0..256, one a 32-bit lane) in both 16-bit halves of their lanes.
inline __m128i bothHalves(__m128i w) { return _mm_or_si128(w, _mm_slli_epi32(w, 16)); }

void mixAcrossSse2(uint32_t* out, const uint32_t* texels, int width, const int* col, const uint32_t* weight, int n,
                   const int*)
{
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // [p0 q0 p1 q1] and [p2 q2 p3 q3] as the four firsts and the four seconds.
        const __m128i a = twoPairs(texels, col[i], col[i + 1]), b = twoPairs(texels, col[i + 2], col[i + 3]);
        const __m128i ps = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i qs = _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
        const __m128i w = bothHalves(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixPixels(ps, qs, w));
    }
    mixAcrossScalar(out + i, texels, width, col + i, weight + i, n - i, nullptr);
}

constexpr RowKernels kSse2{blendPlainSse2, blendSse2<true>, blendColourSse2, lerpRunSse2, mixAcrossSse2};

// The same sums eight pixels at a time, built for processors with AVX2 and chosen at run time.
#define WORDGAME_AVX2 __attribute__((target("avx2")))

WORDGAME_AVX2 inline __m256i div255(__m256i x)
{
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

WORDGAME_AVX2 inline __m256i over16(__m256i s, __m256i d, __m256i k)
{
    const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0x00FF000000000000ull));
    s = _mm256_or_si256(s, alphaLanes);
    const __m256i sum =
        _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(d, 8), d), _mm256_mullo_epi16(_mm256_sub_epi16(s, d), k));
    return div255(sum);
}

WORDGAME_AVX2 inline __m256i alphas(__m256i half)
{
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(half, 0xFF), 0xFF);
}

template <bool Tinted>
WORDGAME_AVX2 void blendAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t colour)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i tint = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour)), zero);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i a = _mm256_and_si256(p, opaque);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(a, zero)) == -1)
            continue;
        __m256i* dst = reinterpret_cast<__m256i*>(d + i);
        if (!Tinted && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, opaque)) == -1) {
            _mm256_storeu_si256(dst, p);
            continue;
        }
        __m256i plo = _mm256_unpacklo_epi8(p, zero), phi = _mm256_unpackhi_epi8(p, zero);
        if (Tinted) {
            plo = div255(_mm256_mullo_epi16(plo, tint));
            phi = div255(_mm256_mullo_epi16(phi, tint));
        }
        const __m256i q = _mm256_loadu_si256(dst);
        const __m256i lo = over16(plo, _mm256_unpacklo_epi8(q, zero), alphas(plo));
        const __m256i hi = over16(phi, _mm256_unpackhi_epi8(q, zero), alphas(phi));
        _mm256_storeu_si256(dst, _mm256_packus_epi16(lo, hi));
    }
    blendSse2<Tinted>(d + i, s + i, n - i, colour);
}

WORDGAME_AVX2 void blendPlainAvx2(uint32_t* d, const uint32_t* s, int n) { blendAvx2<false>(d, s, n, 0xFFFFFFFFu); }

WORDGAME_AVX2 void blendColourAvx2(uint32_t* d, int n, uint32_t colour)
{
    const uint32_t k = colour >> 24;
    if (k == 0 || k == 255)
        return blendColourScalar(d, n, colour);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i share = _mm256_mullo_epi16(
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(colour | 0xFF000000u)), zero), _mm256_set1_epi16(static_cast<short>(k)));
    const __m256i rest = _mm256_set1_epi16(static_cast<short>(255 - k));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* dst = reinterpret_cast<__m256i*>(d + i);
        const __m256i q = _mm256_loadu_si256(dst);
        const __m256i lo = div255(_mm256_add_epi16(share, _mm256_mullo_epi16(_mm256_unpacklo_epi8(q, zero), rest)));
        const __m256i hi = div255(_mm256_add_epi16(share, _mm256_mullo_epi16(_mm256_unpackhi_epi8(q, zero), rest)));
        _mm256_storeu_si256(dst, _mm256_packus_epi16(lo, hi));
    }
    blendColourSse2(d + i, n - i, colour);
}

WORDGAME_AVX2 inline __m256i mixPixels(__m256i a, __m256i b, __m256i f)
{
    const __m256i low = _mm256_set1_epi32(0x00FF00FF), high = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m256i rb = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_slli_epi16(a, 8),
                         _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(b, low), _mm256_and_si256(a, low)), f)),
        8);
    const __m256i ag = _mm256_and_si256(
        _mm256_add_epi16(_mm256_and_si256(a, high),
                         _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_srli_epi16(b, 8), _mm256_srli_epi16(a, 8)), f)),
        high);
    return _mm256_or_si256(rb, ag);
}

WORDGAME_AVX2 void lerpRunAvx2(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t f)
{
    const __m256i w = _mm256_set1_epi16(static_cast<short>(f));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mixPixels(p, q, w));
    }
    lerpRunSse2(out + i, a + i, b + i, n - i, f);
}

// Four pixels' pairs as [p0 p1 p2 p3 | q0 q1 q2 q3]: where they lie within eight texels of the
// row (entry[0] their first, entry[1..8] the places), one load and a shuffle; else a load a pair.
WORDGAME_AVX2 inline __m256i fourPairs(const uint32_t* texels, const int* col, const int* entry)
{
    if (entry[0] >= 0)
        return _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + entry[0])),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entry + 1)));
    const __m256i pairs = _mm256_inserti128_si256(_mm256_castsi128_si256(twoPairs(texels, col[0], col[1])),
                                                  twoPairs(texels, col[2], col[3]), 1);
    return _mm256_permutevar8x32_epi32(pairs, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
}

WORDGAME_AVX2 void mixAcrossAvx2(uint32_t* out, const uint32_t* texels, int width, const int* col, const uint32_t* weight,
                                 int n, const int* plan)
{
    int i = 0;
    int entries[18]; // a plan of eight columns, when none was handed in
    for (; i + 8 <= n; i += 8) {
        const int* entry = plan ? plan + i / 4 * 9 : entries;
        if (!plan)
            planAcross(entries, col + i, 8, width);
        const __m256i a = fourPairs(texels, col + i, entry), b = fourPairs(texels, col + i + 4, entry + 9);
        __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weight + i));
        w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
        const __m256i ps = _mm256_permute2x128_si256(a, b, 0x20), qs = _mm256_permute2x128_si256(a, b, 0x31);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mixPixels(ps, qs, w));
    }
    mixAcrossSse2(out + i, texels, width, col + i, weight + i, n - i, nullptr);
}

const RowKernels kAvx2{blendPlainAvx2, blendAvx2<true>, blendColourAvx2, lerpRunAvx2, mixAcrossAvx2};
#endif

} // namespace

void planAcross(int* plan, const int* col, int n, int width)
{
    for (int i = 0; i + 4 <= n; i += 4, plan += 9) {
        const int lo = std::min(std::min(col[i], col[i + 1]), std::min(col[i + 2], col[i + 3]));
        const int hi = std::max(std::max(col[i], col[i + 1]), std::max(col[i + 2], col[i + 3]));
        plan[0] = hi - lo <= 6 && lo >= 0 && lo + 8 <= width ? lo : -1;
        for (int k = 0; k < 4; ++k) {
            plan[1 + k] = col[i + k] - lo;
            plan[5 + k] = col[i + k] - lo + 1;
        }
    }
}

bool hasRasterKernels(RasterKernels set)
{
    switch (set) {
    case RasterKernels::Scalar:
        return true;
#if WORDGAME_RASTER_X86
    case RasterKernels::Sse2:
        return true;
    case RasterKernels::Avx2: {
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return has;
    }
#endif
    default:
        return false;
    }
}

RasterKernels bestRasterKernels()
{
    static const RasterKernels best = [] {
        for (RasterKernels k : {RasterKernels::Avx2, RasterKernels::Sse2})
            if (hasRasterKernels(k))
                return k;
        return RasterKernels::Scalar;
    }();
    return best;
}

const RowKernels& rowKernels(RasterKernels set)
{
    if (!hasRasterKernels(set))
        return kScalar;
    switch (set) {
#if WORDGAME_RASTER_X86
    case RasterKernels::Sse2:
        return kSse2;
    case RasterKernels::Avx2:
        return kAvx2;
#endif
    default:
        return kScalar;
    }
}

} // namespace platform
