/*
 * Each row kernel comes in a plain per-pixel loop and, where the build allows, SSE2, AVX2 and
 * AVX-512 versions that take 4, 8 or 16 pixels a step with unaligned loads. Leftover pixels go to
 * the plain loop, or, in the AVX-512 versions, to one masked step. orRow, streamRow, rgbaRow and
 * doublePixels pick a version from vectorLevel() on every call, so limitVectorLevel takes effect
 * at the next row. streamRow and doublePixels have only an SSE2 version above the plain one, and
 * their streaming stores bypass the cache.
 */
#include "platform/gdi/blit_kernels.h"

#if DELUGE_HAS_SSE2
#include <emmintrin.h>
#endif
#if DELUGE_HAS_AVX2 || DELUGE_HAS_AVX512
#include <immintrin.h>
#endif

void orRowPlain(uint32_t* dest, const uint32_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dest[i] |= source[i];
}

#if DELUGE_HAS_SSE2
void orRowSse2(uint32_t* dest, const uint32_t* source, int32_t count) {
    int32_t i = 0;
    // Only whole groups of four are taken here. For example, count 10 runs at i = 0 and 4, and the
    // plain loop finishes the last two pixels.
    for (; i + 4 <= count; i += 4) {
        auto* to = reinterpret_cast<__m128i*>(dest + i);
        __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        _mm_storeu_si128(to, _mm_or_si128(_mm_loadu_si128(to), from));
    }
    orRowPlain(dest + i, source + i, count - i);
}
#endif

#if DELUGE_HAS_AVX2
DELUGE_AVX2_TARGET void orRowAvx2(uint32_t* dest, const uint32_t* source, int32_t count) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        auto* to = reinterpret_cast<__m256i*>(dest + i);
        __m256i from = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        _mm256_storeu_si256(to, _mm256_or_si256(_mm256_loadu_si256(to), from));
    }
    orRowPlain(dest + i, source + i, count - i);
}
#endif

#if DELUGE_HAS_AVX512
DELUGE_AVX512_TARGET void orRowAvx512(uint32_t* dest, const uint32_t* source, int32_t count) {
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i from = _mm512_loadu_si512(source + i);
        _mm512_storeu_si512(dest + i, _mm512_or_si512(_mm512_loadu_si512(dest + i), from));
    }
    // The rest, under a mask.
    __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
    // After the loop 0 to 15 pixels remain, so the shift stays inside 32 bits: 5 left gives mask
    // 0x1F, and 0 left gives mask 0, which loads and stores nothing. Masked-off lanes are neither
    // read nor written, so the step never touches memory past `count`.
    __m512i from = _mm512_maskz_loadu_epi32(rest, source + i);
    _mm512_mask_storeu_epi32(dest + i, rest, _mm512_or_si512(_mm512_maskz_loadu_epi32(rest, dest + i), from));
}
#endif

// A case exists only where its version is compiled; default covers Plain and any level this build
// lacks. The level in use is never above what the processor runs.
void orRow(uint32_t* dest, const uint32_t* source, int32_t count) {
    switch (vectorLevel()) {
#if DELUGE_HAS_AVX512
    case VectorLevel::Avx512: return orRowAvx512(dest, source, count);
#endif
#if DELUGE_HAS_AVX2
    case VectorLevel::Avx2: return orRowAvx2(dest, source, count);
#endif
#if DELUGE_HAS_SSE2
    case VectorLevel::Sse2: return orRowSse2(dest, source, count);
#endif
    default: return orRowPlain(dest, source, count);
    }
}

void streamRowPlain(uint32_t* dest, const uint32_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) dest[i] = source[i];
}

#if DELUGE_HAS_SSE2
void streamRowSse2(uint32_t* dest, const uint32_t* source, int32_t count) {
    int32_t i = 0;
    // Streaming stores need 16-byte-aligned addresses; a few single pixels first reach one.
    for (; i < count && reinterpret_cast<uintptr_t>(dest + i) % 16 != 0; ++i) dest[i] = source[i];
    // This is checked again because the first loop may stop at `count` first. If dest is not a
    // multiple of 4 bytes, no pixel reaches alignment, and the first loop has already copied the
    // whole row.
    if (reinterpret_cast<uintptr_t>(dest + i) % 16 == 0)
        for (; i + 4 <= count; i += 4)
            _mm_stream_si128(reinterpret_cast<__m128i*>(dest + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
    streamRowPlain(dest + i, source + i, count - i);
}
#endif

void streamRow(uint32_t* dest, const uint32_t* source, int32_t count) {
#if DELUGE_HAS_SSE2
    // Every level above Plain uses the SSE2 streaming version, as there is no wider one.
    if (vectorLevel() != VectorLevel::Plain) return streamRowSse2(dest, source, count);
#endif
    streamRowPlain(dest, source, count);
}

void rgbaRowPlain(uint32_t* dest, const uint32_t* source, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        uint32_t p = source[i];
        // The low and third bytes are swapped, the second is kept and the top byte is set. For
        // example, 0x00112233 becomes 0xFF332211.
        dest[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
}

#if DELUGE_HAS_SSE2
// SSE2 has no byte shuffle: red and blue move by shifts within each 32-bit lane.
void rgbaRowSse2(uint32_t* dest, const uint32_t* source, int32_t count) {
    const __m128i green = _mm_set1_epi32(0x0000FF00), red = _mm_set1_epi32(0x00FF0000),
                  blue = _mm_set1_epi32(0x000000FF), alpha = _mm_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        // Shifting left by 16 moves the low byte into the third, and shifting right by 16 moves
        // the third into the low; the masks drop everything else, the old top byte included,
        // before alpha is set.
        __m128i swapped =
            _mm_or_si128(_mm_and_si128(_mm_slli_epi32(p, 16), red), _mm_and_si128(_mm_srli_epi32(p, 16), blue));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i),
                         _mm_or_si128(_mm_or_si128(swapped, _mm_and_si128(p, green)), alpha));
    }
    rgbaRowPlain(dest + i, source + i, count - i);
}
#endif

#if DELUGE_HAS_AVX2
DELUGE_AVX2_TARGET void rgbaRowAvx2(uint32_t* dest, const uint32_t* source, int32_t count) {
    // The bytes of each lane picked: red into the low byte, blue into the third; the fourth is set.
    const __m256i order = _mm256_setr_epi8(2, 1, 0, -1, 6, 5, 4, -1, 10, 9, 8, -1, 14, 13, 12, -1, 2, 1, 0, -1, 6, 5, 4,
                                           -1, 10, 9, 8, -1, 14, 13, 12, -1);
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        // The byte shuffle works within each 128-bit half, which is why the order repeats for the
        // second half. An index with its top bit set gives zero, which the OR with alpha then
        // fills.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i),
                            _mm256_or_si256(_mm256_shuffle_epi8(p, order), alpha));
    }
    rgbaRowPlain(dest + i, source + i, count - i);
}
#endif

#if DELUGE_HAS_AVX512
DELUGE_AVX512_TARGET void rgbaRowAvx512(uint32_t* dest, const uint32_t* source, int32_t count) {
    // As in the AVX2 version: the bytes 2, 1, 0 of each lane, and none (0x80) for the fourth.
    const __m512i order =
        _mm512_set4_epi32(int32_t(0x800C0D0Eu), int32_t(0x8008090Au), int32_t(0x80040506u), int32_t(0x80000102u));
    const __m512i alpha = _mm512_set1_epi32(int32_t(0xFF000000u));
    int32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m512i p = _mm512_loadu_si512(source + i);
        // set4 repeats the four values in every 128-bit lane, matching the lane-local shuffle.
        _mm512_storeu_si512(dest + i, _mm512_or_si512(_mm512_shuffle_epi8(p, order), alpha));
    }
    // The rest, under a mask.
    __mmask16 rest = static_cast<__mmask16>((1u << (count - i)) - 1);
    // This is the masked tail as in orRowAvx512: lanes off the mask load as zero and are not
    // stored.
    __m512i p = _mm512_maskz_loadu_epi32(rest, source + i);
    _mm512_mask_storeu_epi32(dest + i, rest, _mm512_or_si512(_mm512_shuffle_epi8(p, order), alpha));
}
#endif

void rgbaRow(uint32_t* dest, const uint32_t* source, int32_t count) {
    switch (vectorLevel()) {
#if DELUGE_HAS_AVX512
    case VectorLevel::Avx512: return rgbaRowAvx512(dest, source, count);
#endif
#if DELUGE_HAS_AVX2
    case VectorLevel::Avx2: return rgbaRowAvx2(dest, source, count);
#endif
#if DELUGE_HAS_SSE2
    case VectorLevel::Sse2: return rgbaRowSse2(dest, source, count);
#endif
    default: return rgbaRowPlain(dest, source, count);
    }
}

void doublePixelsPlain(uint32_t* dest, const uint32_t* source, int32_t count) {
    // dest must hold 2 × count pixels.
    for (int32_t i = 0; i < count; ++i) dest[2 * i] = dest[2 * i + 1] = source[i];
}

#if DELUGE_HAS_SSE2
void doublePixelsSse2(uint32_t* dest, const uint32_t* source, int32_t count) {
    int32_t i = 0;
    // Streaming stores need 16-byte-aligned addresses; one pair more reaches one if any can.
    if (reinterpret_cast<uintptr_t>(dest) % 16 == 8 && count > 0) {
        // With dest 8 bytes past a 16-byte boundary, one pair (8 bytes) brings dest + 2 to the
        // boundary. At 4 or 12 bytes past, no pair can, so `aligned` stays false and the ordinary
        // stores run.
        dest[0] = dest[1] = source[0];
        i = 1;
    }
    // Checked once: each step writes 32 bytes, so alignment holds at every step.
    bool aligned = reinterpret_cast<uintptr_t>(dest + 2 * i) % 16 == 0;
    for (; i + 4 <= count; i += 4) {
        __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        auto* out = reinterpret_cast<__m128i*>(dest + 2 * i);
        if (aligned) {
            // unpacklo of the four with themselves gives pixels 0, 0, 1, 1, and unpackhi gives 2,
            // 2, 3, 3.
            _mm_stream_si128(out, _mm_unpacklo_epi32(four, four));
            _mm_stream_si128(out + 1, _mm_unpackhi_epi32(four, four));
        } else {
            _mm_storeu_si128(out, _mm_unpacklo_epi32(four, four));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(four, four));
        }
    }
    // The last 0 to 3 pixels, or the whole row when count < 4.
    doublePixelsPlain(dest + 2 * i, source + i, count - i);
}
#endif

void doublePixels(uint32_t* dest, const uint32_t* source, int32_t count) {
#if DELUGE_HAS_SSE2
    // Any level above Plain uses the SSE2 version.
    if (vectorLevel() != VectorLevel::Plain) return doublePixelsSse2(dest, source, count);
#endif
    doublePixelsPlain(dest, source, count);
}
