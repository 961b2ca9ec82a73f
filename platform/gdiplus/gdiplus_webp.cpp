// WebP files decoded with libwebp: lossy or lossless, with or without alpha, a still picture only.
// An animation gives no bitmap (which of its frames would be the picture is anybody's guess), nor
// does anything libwebp does not decode whole.
#include <webp/decode.h>

#include "platform/gdiplus/picture_decoders.h"

GpStatus decodeWebp(const uint8_t* file, size_t size, GpBitmap** bitmap) {
    *bitmap = nullptr;
    WebPBitstreamFeatures features{};
    if (WebPGetFeatures(file, size, &features) != VP8_STATUS_OK || features.has_animation) return InvalidParameter;
    if (features.width < 1 || features.height < 1) return InvalidParameter;
    const auto width = uint32_t(features.width), height = uint32_t(features.height);
    if (!pictureSizeAllowed(width, height)) return ValueOverflow;
    GpBitmap* made = nullptr;
    Image* image = newPictureBitmap(width, height, &made);
    if (!image) return OutOfMemory;
    // Blue, green, red, alpha in memory is the bitmap's straight ARGB word on a little-endian
    // machine: libwebp writes the rows in place, unpremultiplied, and opaque where the file has
    // no alpha.
    const size_t stride = size_t(width) * 4;
    if (!WebPDecodeBGRAInto(file, size, static_cast<uint8_t*>(image->memory), stride * height, int(stride))) {
        GdipDisposeImage(made);
        return InvalidParameter;
    }
    *bitmap = made;
    return Ok;
}
