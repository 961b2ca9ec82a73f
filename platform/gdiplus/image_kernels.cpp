#include "platform/gdiplus/image_kernels.h"

#include <algorithm>
#include <type_traits>

#if DELUGE_HAS_SSE2
#include <immintrin.h>
#endif

#include "platform/gdiplus/gdiplus_internal.h"

namespace {

inline uint32_t lerp8(uint32_t a, uint32_t b, uint32_t weight) { return ((256 - weight) * a + weight * b + 128) >> 8; }

}  // namespace

uint32_t premultiply(uint32_t straight) {
    uint32_t a = straight >> 24;
    if (a == 255) return straight;
    return div255((straight & 0xFF) * a) | div255(((straight >> 8) & 0xFF) * a) << 8 |
           div255(((straight >> 16) & 0xFF) * a) << 16 | a << 24;
}

uint32_t unpremultiply(uint32_t premultiplied) {
    uint32_t a = premultiplied >> 24;
    if (a == 0) return premultiplied;
    auto channel = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return channel(premultiplied & 0xFF) | channel((premultiplied >> 8) & 0xFF) << 8 |
           channel((premultiplied >> 16) & 0xFF) << 16 | a << 24;
}

uint32_t bilinearSample(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t wx, uint32_t wy) {
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        uint32_t upper = lerp8((t00 >> shift) & 0xFF, (t10 >> shift) & 0xFF, wx);
        uint32_t lower = lerp8((t01 >> shift) & 0xFF, (t11 >> shift) & 0xFF, wx);
        result |= lerp8(upper, lower, wy) << shift;
    }
    return result;
}

uint32_t overPremultiplied(uint32_t pixel, uint32_t sample) {
    uint32_t inverse = 255 - (sample >> 24);
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
        result |= (((sample >> shift) & 0xFF) + div255(((pixel >> shift) & 0xFF) * inverse)) << shift;
    return result;
}

void blendBlockPlain(const Surface& target, PixelRect area, const uint32_t* block, int32_t stride, uint32_t wx,
                     uint32_t wy) {
    for (int32_t j = 0; j < area.bottom - area.top; ++j) {
        uint32_t* out = target.row(area.top + j) + area.left;
        const uint32_t* upper = block + j * stride;
        const uint32_t* lower = upper + stride;
        for (int32_t i = 0; i < area.right - area.left; ++i)
            out[i] = overPremultiplied(out[i], bilinearSample(upper[i], upper[i + 1], lower[i], lower[i + 1], wx, wy));
    }
}

#if DELUGE_HAS_SSE2

// The vector versions do the same arithmetic, one 16-bit lane a channel. Every intermediate fits
// 16 bits (at most 256 × 255 + 128), and over the pixels div255(v) = ((v + 128) × 257) >> 16
// exactly for the v ≤ 255 × 255 there: one high-half multiply with AVX2, highHalfBy257 with SSE2
// (which WebAssembly runs).
namespace {

// The weights of a draw, each in every lane.
struct BlendWeights {
    __m128i left, right, up, down;
    BlendWeights(uint32_t wx, uint32_t wy)
        : left(_mm_set1_epi16(static_cast<short>(256 - wx))), right(_mm_set1_epi16(static_cast<short>(wx))),
          up(_mm_set1_epi16(static_cast<short>(256 - wy))), down(_mm_set1_epi16(static_cast<short>(wy))) {}
};

// The largest tile the SSE2 version blends at once, in pixels per side.
constexpr int32_t sse2Tile = 32;

// A tile's block rows blended across: room for one pixel more than the tile in every row, so
// that an odd last pixel is read as a pair (its partner lanes are zero), and rows of a whole
// number of 32-byte lines.
using AcrossRows = uint16_t[sse2Tile + 1][(sse2Tile + 4) * 4];

inline __m128i widen(__m128i bytes) { return _mm_unpacklo_epi8(bytes, _mm_setzero_si128()); }
inline __m128i lerp(__m128i a, __m128i b, __m128i weightA, __m128i weightB) {
    __m128i sum =
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, weightA), _mm_mullo_epi16(b, weightB)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}
inline __m128i loadPair(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline __m128i loadOne(const uint32_t* p) { return _mm_cvtsi32_si128(static_cast<int>(*p)); }

// Pixels [0, columns) of one block row blended across, two at a time.
inline void acrossRow(const uint32_t* texels, uint16_t* out, int32_t columns, const BlendWeights& w) {
    int32_t i = 0;
    for (; i + 2 <= columns; i += 2)
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                        lerp(widen(loadPair(texels + i)), widen(loadPair(texels + i + 1)), w.left, w.right));
    if (i < columns)
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                        lerp(widen(loadOne(texels + i)), widen(loadOne(texels + i + 1)), w.left, w.right));
}

// Pixels [0, columns) of one row: the samples from two rows blended across, over the pixels.
inline void overRow(const uint16_t* upper, const uint16_t* lower, uint32_t* out, int32_t columns,
                    const BlendWeights& w) {
    const __m128i opaque = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    for (int32_t i = 0; i < columns; i += 2) {
        __m128i sample = lerp(_mm_load_si128(reinterpret_cast<const __m128i*>(upper + 4 * i)),
                              _mm_load_si128(reinterpret_cast<const __m128i*>(lower + 4 * i)), w.up, w.down);
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sample, 0xFF), 0xFF);
        bool pair = i + 2 <= columns;
        __m128i pixels = widen(pair ? loadPair(out + i) : loadOne(out + i));
        __m128i kept = highHalfBy257(_mm_add_epi16(_mm_mullo_epi16(pixels, _mm_sub_epi16(opaque, alpha)), half));
        __m128i result = _mm_packus_epi16(_mm_add_epi16(sample, kept), _mm_setzero_si128());
        if (pair) _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), result);
        else out[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(result));
    }
}

}  // namespace

// Tile by tile: each block row of a tile is blended across once into a buffer, then each pair
// of its rows down and over the pixels.
void blendBlockSse2(const Surface& target, PixelRect area, const uint32_t* block, int32_t stride, uint32_t wx,
                    uint32_t wy) {
    const BlendWeights w(wx, wy);
    alignas(32) AcrossRows across;
    for (int32_t top = area.top; top < area.bottom; top += sse2Tile)
        for (int32_t left = area.left; left < area.right; left += sse2Tile) {
            const int32_t columns = std::min(sse2Tile, area.right - left), rows = std::min(sse2Tile, area.bottom - top);
            const uint32_t* texels = block + ptrdiff_t(top - area.top) * stride + (left - area.left);
            for (int32_t j = 0; j <= rows; ++j) acrossRow(texels + ptrdiff_t(j) * stride, across[j], columns, w);
            for (int32_t j = 0; j < rows; ++j)
                overRow(across[j], across[j + 1], target.row(top + j) + left, columns, w);
        }
}

#endif

#if DELUGE_HAS_AVX2

namespace {

// Up to four pixels, the rest of the lanes zero, reading no pixel past `count`.
inline __m128i loadUpTo4(const uint32_t* p, int32_t count) {
    if (count >= 4) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i first = count >= 2 ? loadPair(p) : loadOne(p);
    return count == 3 ? _mm_unpacklo_epi64(first, loadOne(p + 2)) : first;
}

inline void storeUpTo4(uint32_t* p, __m128i pixels, int32_t count) {
    if (count >= 4) return _mm_storeu_si128(reinterpret_cast<__m128i*>(p), pixels);
    if (count == 1) {
        p[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(pixels));
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), pixels);
    if (count == 3) p[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8)));
}

// a + ((b − a) × w + 128) >> 8, with `weight` w × 128 (w up to 255): the rounded high half of
// the product gives the same as ((256 − w) × a + w × b + 128) >> 8, in three instructions.
DELUGE_AVX2_TARGET inline __m256i lerpLanes(__m256i a, __m256i b, __m256i weight) {
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), weight));
}

struct Wide8 {
    __m256i low, high;  // pixels 0, 1, 4, 5 and 2, 3, 6, 7 of eight: each 128-bit half in place
};

DELUGE_AVX2_TARGET inline Wide8 widen8(__m256i pixels) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(pixels, zero), _mm256_unpackhi_epi8(pixels, zero)};
}

// Eight pixels, or those the mask keeps (the others read as zero).
DELUGE_AVX2_TARGET inline __m256i load8(const uint32_t* p, bool whole, __m256i mask) {
    return whole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))
                 : _mm256_maskload_epi32(reinterpret_cast<const int*>(p), mask);
}

// Eight texels of a block row blended across with their right-hand neighbours.
DELUGE_AVX2_TARGET inline Wide8 across8(const uint32_t* texels, bool whole, __m256i mask, __m256i right) {
    Wide8 a = widen8(load8(texels, whole, mask)), b = widen8(load8(texels + 1, whole, mask));
    return Wide8{lerpLanes(a.low, b.low, right), lerpLanes(a.high, b.high, right)};
}

// Samples over pixels: sample + pixel × (255 − sample alpha) / 255, rounded, for pixels laid out
// two to each 128-bit half.
DELUGE_AVX2_TARGET inline __m256i overLanes(__m256i sample, __m256i pixels) {
    const __m256i alphas = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7, 6,
                                            7, 14, 15, 14, 15, 14, 15, 14, 15);
    __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), _mm256_shuffle_epi8(sample, alphas));
    __m256i product = _mm256_add_epi16(_mm256_mullo_epi16(pixels, inverse), _mm256_set1_epi16(128));
    return _mm256_add_epi16(sample, _mm256_mulhi_epu16(product, _mm256_set1_epi16(257)));
}

// A strip of eight columns as two registers of 16-bit lanes.
struct Strip8 {
    static constexpr int32_t width = 8;
    Wide8 lanes;
    DELUGE_AVX2_TARGET static Strip8 load(const uint32_t* p, int32_t) {
        return {widen8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)))};
    }
    DELUGE_AVX2_TARGET static void store(uint32_t* p, Strip8 s, int32_t) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_packus_epi16(s.lanes.low, s.lanes.high));
    }
    DELUGE_AVX2_TARGET static Strip8 lerp(Strip8 a, Strip8 b, __m256i weight) {
        return {{lerpLanes(a.lanes.low, b.lanes.low, weight), lerpLanes(a.lanes.high, b.lanes.high, weight)}};
    }
    DELUGE_AVX2_TARGET static Strip8 over(Strip8 sample, Strip8 pixels) {
        return {{overLanes(sample.lanes.low, pixels.lanes.low), overLanes(sample.lanes.high, pixels.lanes.high)}};
    }
    DELUGE_AVX2_TARGET static bool transparent(Strip8 s) {
        const __m256i any = _mm256_or_si256(s.lanes.low, s.lanes.high);
        return _mm256_testz_si256(any, any);
    }
};

// A strip of up to four columns as one register of 16-bit lanes; fewer than four are read and
// written one by one.
struct Strip4 {
    static constexpr int32_t width = 4;
    __m256i lanes;
    DELUGE_AVX2_TARGET static Strip4 load(const uint32_t* p, int32_t count) {
        return {_mm256_cvtepu8_epi16(loadUpTo4(p, count))};
    }
    DELUGE_AVX2_TARGET static void store(uint32_t* p, Strip4 s, int32_t count) {
        storeUpTo4(p, _mm_packus_epi16(_mm256_castsi256_si128(s.lanes), _mm256_extracti128_si256(s.lanes, 1)), count);
    }
    DELUGE_AVX2_TARGET static Strip4 lerp(Strip4 a, Strip4 b, __m256i weight) {
        return {lerpLanes(a.lanes, b.lanes, weight)};
    }
    DELUGE_AVX2_TARGET static Strip4 over(Strip4 sample, Strip4 pixels) {
        return {overLanes(sample.lanes, pixels.lanes)};
    }
    DELUGE_AVX2_TARGET static bool transparent(Strip4 s) { return _mm256_testz_si256(s.lanes, s.lanes); }
};

// A strip of block texels blended across with their right-hand neighbours.
template <typename Strip> DELUGE_AVX2_TARGET inline Strip across(const uint32_t* texels, int32_t count, __m256i right) {
    return Strip::lerp(Strip::load(texels, count), Strip::load(texels + 1, count), right);
}

// An area from one to two strips wide, row by row: a strip at its left edge and, where it is
// wider, one at its right edge, which may overlap the first. Both are blended from the pixels as
// they were before either is stored, so an overlapping pixel gets the same value twice; and every
// access is a whole strip's, which masked accesses, slow on some processors, would not be. With
// `Right` void the area is the left strip alone, as wide as it or (a strip of four) narrower.
template <typename Left, typename Right> DELUGE_AVX2_TARGET void blendStrips(const Surface& target, PixelRect area,
                                                                             const uint32_t* block, int32_t stride,
                                                                             __m256i right, __m256i down) {
    constexpr bool two = !std::is_void_v<Right>;
    using RightStrip = std::conditional_t<two, Right, Left>;
    const int32_t columns = area.right - area.left, rows = area.bottom - area.top;
    const int32_t count = two ? Left::width : columns;  // the left strip's columns
    const int32_t second = two ? columns - RightStrip::width : 0;
    Left upperLeft = across<Left>(block, count, right);
    RightStrip upperRight{};
    if constexpr (two) upperRight = across<RightStrip>(block + second, RightStrip::width, right);
    for (int32_t j = 0; j < rows; ++j) {
        const uint32_t* texels = block + ptrdiff_t(j + 1) * stride;
        uint32_t* out = target.row(area.top + j) + area.left;
        const Left lowerLeft = across<Left>(texels, count, right);
        const Left sampleLeft = Left::lerp(upperLeft, lowerLeft, down);
        upperLeft = lowerLeft;
        const bool drawLeft = !Left::transparent(sampleLeft);
        Left resultLeft = sampleLeft;
        if (drawLeft) resultLeft = Left::over(sampleLeft, Left::load(out, count));
        if constexpr (two) {
            const RightStrip lowerRight = across<RightStrip>(texels + second, RightStrip::width, right);
            const RightStrip sampleRight = RightStrip::lerp(upperRight, lowerRight, down);
            upperRight = lowerRight;
            if (!RightStrip::transparent(sampleRight))
                RightStrip::store(out + second,
                                  RightStrip::over(sampleRight, RightStrip::load(out + second, RightStrip::width)),
                                  RightStrip::width);
        }
        if (drawLeft) Left::store(out, resultLeft, count);
    }
}

}  // namespace

// Areas up to sixteen columns wide, a glyph's, in whole strips of four or eight; wider ones eight
// columns a step, the last step reading and writing only its own pixels through a mask.
DELUGE_AVX2_TARGET void blendBlockAvx2(const Surface& target, PixelRect area, const uint32_t* block, int32_t stride,
                                       uint32_t wx, uint32_t wy) {
    const int32_t columns = area.right - area.left, rows = area.bottom - area.top;
    const __m256i right = _mm256_set1_epi16(static_cast<short>(wx * 128)),
                  down = _mm256_set1_epi16(static_cast<short>(wy * 128));
    if (columns <= 4) return blendStrips<Strip4, void>(target, area, block, stride, right, down);
    if (columns < 8) return blendStrips<Strip4, Strip4>(target, area, block, stride, right, down);
    if (columns == 8) return blendStrips<Strip8, void>(target, area, block, stride, right, down);
    if (columns <= 12) return blendStrips<Strip8, Strip4>(target, area, block, stride, right, down);
    if (columns <= 16) return blendStrips<Strip8, Strip8>(target, area, block, stride, right, down);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t i = 0; i < columns; i += 8) {
        const bool whole = columns - i >= 8;
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(columns - i), lanes);
        Wide8 upper = across8(block + i, whole, mask, right);
        for (int32_t j = 0; j < rows; ++j) {
            const Wide8 lower = across8(block + ptrdiff_t(j + 1) * stride + i, whole, mask, right);
            const Wide8 sample{lerpLanes(upper.low, lower.low, down), lerpLanes(upper.high, lower.high, down)};
            upper = lower;
            const __m256i any = _mm256_or_si256(sample.low, sample.high);
            if (_mm256_testz_si256(any, any)) continue;
            uint32_t* out = target.row(area.top + j) + area.left + i;
            const Wide8 pixels = widen8(load8(out, whole, mask));
            __m256i result =
                _mm256_packus_epi16(overLanes(sample.low, pixels.low), overLanes(sample.high, pixels.high));
            if (whole) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), result);
            else _mm256_maskstore_epi32(reinterpret_cast<int*>(out), mask, result);
        }
    }
}

#endif

void blendBlock(const Surface& target, PixelRect area, const uint32_t* block, int32_t stride, uint32_t wx,
                uint32_t wy) {
    // Glyph cells are narrow: AVX2's four pixels a step serve the widest processors too.
    switch (vectorLevel()) {
#if DELUGE_HAS_AVX2
    case VectorLevel::Avx512:
    case VectorLevel::Avx2: return blendBlockAvx2(target, area, block, stride, wx, wy);
#endif
#if DELUGE_HAS_SSE2
    case VectorLevel::Sse2: return blendBlockSse2(target, area, block, stride, wx, wy);
#endif
    default: return blendBlockPlain(target, area, block, stride, wx, wy);
    }
}
