#pragma once
// The row kernels of BitBlt and StretchBlt: the OR of SRCPAINT, the copy onto a window, the same
// into a display that takes red in the low byte, and the doubling of an exact 2× stretch. orRow,
// streamRow, rgbaRow and doublePixels run the fastest version this processor has; each vector
// version must match the plain per-pixel one bit for bit.
#include <cstdint>

#include "platform/cpu/vector_support.h"

// dest[i] |= source[i] for i < count: SRCPAINT is a bitwise OR of all 32 bits, the fourth byte
// included.
void orRow(uint32_t* dest, const uint32_t* source, int32_t count);
void orRowPlain(uint32_t* dest, const uint32_t* source, int32_t count);
#if DELUGE_HAS_SSE2
void orRowSse2(uint32_t* dest, const uint32_t* source, int32_t count);
#endif
#if DELUGE_HAS_AVX2
void orRowAvx2(uint32_t* dest, const uint32_t* source, int32_t count);  // with AVX2 only
#endif
#if DELUGE_HAS_AVX512
void orRowAvx512(uint32_t* dest, const uint32_t* source, int32_t count);  // with AVX-512 only
#endif

// dest[i] = source[i] for i < count, for pixels that go to the screen and are not read again
// here: the vector version writes past the cache, as doublePixels does, and needs the same fence.
void streamRow(uint32_t* dest, const uint32_t* source, int32_t count);
void streamRowPlain(uint32_t* dest, const uint32_t* source, int32_t count);
#if DELUGE_HAS_SSE2
void streamRowSse2(uint32_t* dest, const uint32_t* source, int32_t count);
#endif

// dest[i] = source[i] in the channel order of a web canvas's image: red and blue swapped, the
// fourth byte opaque (0xFF).
void rgbaRow(uint32_t* dest, const uint32_t* source, int32_t count);
void rgbaRowPlain(uint32_t* dest, const uint32_t* source, int32_t count);
#if DELUGE_HAS_SSE2
void rgbaRowSse2(uint32_t* dest, const uint32_t* source, int32_t count);
#endif
#if DELUGE_HAS_AVX2
void rgbaRowAvx2(uint32_t* dest, const uint32_t* source, int32_t count);  // with AVX2 only
#endif
#if DELUGE_HAS_AVX512
void rgbaRowAvx512(uint32_t* dest, const uint32_t* source, int32_t count);  // with AVX-512 only
#endif

// dest[2i] = dest[2i + 1] = source[i] for i < count. The doubled frame goes to the screen and is
// not read again here, so the vector version writes past the cache, which saves reading each
// line in before it is written; whoever reads the pixels next needs a store fence first.
void doublePixels(uint32_t* dest, const uint32_t* source, int32_t count);
void doublePixelsPlain(uint32_t* dest, const uint32_t* source, int32_t count);
#if DELUGE_HAS_SSE2
void doublePixelsSse2(uint32_t* dest, const uint32_t* source, int32_t count);
#endif
