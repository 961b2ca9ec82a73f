#pragma once
// Which vector instructions the pixel kernels may use. Every kernel has a plain version; on x86
// it also has an SSE2 one (always present on x86-64) and, where the processor has them, versions
// two and four times as wide (AVX2, AVX-512 with byte and word lanes), picked when it runs.

#if defined(__x86_64__) && defined(__GNUC__)
#define DELUGE_HAS_SSE2 1
#define DELUGE_HAS_AVX2 1
#define DELUGE_HAS_AVX512 1
#define DELUGE_AVX2_TARGET __attribute__((target("avx2")))
#define DELUGE_AVX512_TARGET __attribute__((target("avx512f,avx512bw")))
#elif defined(__SSE2__)
#define DELUGE_HAS_SSE2 1
#endif

#if DELUGE_HAS_SSE2
#include <emmintrin.h>

// (t × 257) >> 16 in each 16-bit lane, as _mm_mulhi_epu16(t, _mm_set1_epi16(257)) gives it, for
// t up to 65280 (where div255's rounding needs it, t stays below 65154): the same in two shifts
// and an add, which WebAssembly, having no high-half multiply, runs several times faster.
inline __m128i highHalfBy257(__m128i t) { return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8); }
#endif

// The instruction sets in order of width.
enum class VectorLevel { Plain, Sse2, Avx2, Avx512 };

namespace vector_support_detail {
inline VectorLevel widestLevel() {
#if DELUGE_HAS_AVX512
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return VectorLevel::Avx512;
#endif
#if DELUGE_HAS_AVX2
    if (__builtin_cpu_supports("avx2")) return VectorLevel::Avx2;
#endif
#if DELUGE_HAS_SSE2
    return VectorLevel::Sse2;
#else
    return VectorLevel::Plain;
#endif
}
inline VectorLevel& levelInUse() {
    static VectorLevel level = widestLevel();
    return level;
}
}  // namespace vector_support_detail

// The widest instruction set this processor runs.
inline VectorLevel processorVectorLevel() {
    static const VectorLevel level = vector_support_detail::widestLevel();
    return level;
}

// The instruction set the kernels dispatch to: the processor's widest, unless limited.
inline VectorLevel vectorLevel() { return vector_support_detail::levelInUse(); }

// Makes the kernels use no instruction set wider than `level` (and no wider than the processor
// runs): for tests and benchmarks that compare the versions.
inline void limitVectorLevel(VectorLevel level) {
    vector_support_detail::levelInUse() = level < processorVectorLevel() ? level : processorVectorLevel();
}
