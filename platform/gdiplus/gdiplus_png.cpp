// PNG files decoded with libspng. Anything libspng does not read whole (truncated, corrupt, too
// large) gives no bitmap.
#include <spng.h>

#include "platform/gdiplus/picture_decoders.h"

namespace {

// Ancillary chunks (text, profiles) are kept only up to this much; a picture needs none of them.
constexpr size_t maxChunkCache = size_t(8) << 20;

struct SpngContext {
    spng_ctx* ctx = spng_ctx_new(0);
    ~SpngContext() { spng_ctx_free(ctx); }
};

}  // namespace

GpStatus decodePng(const uint8_t* file, size_t size, GpBitmap** bitmap) {
    *bitmap = nullptr;
    SpngContext decoder;
    if (!decoder.ctx) return OutOfMemory;
    spng_ctx* ctx = decoder.ctx;
    spng_set_chunk_limits(ctx, size, maxChunkCache);
    spng_ihdr header{};
    if (spng_set_png_buffer(ctx, file, size) || spng_get_ihdr(ctx, &header)) return InvalidParameter;
    if (!pictureSizeAllowed(header.width, header.height)) return ValueOverflow;
    size_t bytes = 0;
    if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) || bytes != size_t(header.width) * header.height * 4)
        return InvalidParameter;
    GpBitmap* made = nullptr;
    Image* image = newPictureBitmap(header.width, header.height, &made);
    if (!image) return OutOfMemory;
    // Straight into the bitmap's own rows, then red and blue swapped in place. Colour-key
    // transparency (tRNS) becomes alpha, as the bitmap's format has no other way to keep it;
    // 16-bit channels are cut to 8.
    auto* pixels = static_cast<uint32_t*>(image->memory);
    if (spng_decode_image(ctx, pixels, bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS)) {
        GdipDisposeImage(made);
        return InvalidParameter;
    }
    for (size_t i = 0, count = bytes / 4; i < count; ++i) {
        const auto* in = reinterpret_cast<const uint8_t*>(pixels + i);
        pixels[i] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    *bitmap = made;
    return Ok;
}
