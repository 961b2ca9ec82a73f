/*
 * Encodes RGBA pixels into WebP bytes with libwebp. `configure` sets up the encoder and
 * `importPixels` loads one picture; `encodeWebp` encodes that picture into a memory writer, and
 * `encodeAnimatedWebp` hands each frame to an animation encoder with rising timestamps. Every
 * libwebp object made here is freed before returning, and any failure gives an empty vector.
 */
#include "tools/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

namespace {

constexpr int lossyQuality = 90;
constexpr int frameMilliseconds = 100;

// The encoder's settings: lossless keeps the colour under transparent pixels, as a test that
// compares every pixel needs.
bool configure(WebPConfig& config, bool lossless) {
    if (!WebPConfigInit(&config)) return false;
    config.lossless = lossless ? 1 : 0;
    config.quality = float(lossyQuality);
    // `exact` keeps the RGB under fully transparent pixels, which lossless output must preserve.
    config.exact = lossless ? 1 : 0;
    return WebPValidateConfig(&config) != 0;
}

// `picture` made ready for the encoder and holding the pixels; freed by the caller.
bool importPixels(WebPPicture& picture, const std::vector<RgbaPixel>& pixels, uint32_t width, uint32_t height,
                  bool lossless) {
    if (!WebPPictureInit(&picture) || pixels.size() != size_t(width) * height) return false;
    // Lossless encoding works on the ARGB buffer; lossy takes YUV instead.
    picture.use_argb = lossless ? 1 : 0;
    picture.width = int(width);
    picture.height = int(height);
    // The row stride is width × 4 bytes, matching the 4-byte RgbaPixel checked below.
    return WebPPictureImportRGBA(&picture, reinterpret_cast<const uint8_t*>(pixels.data()), int(width * 4)) != 0;
}

}  // namespace

std::vector<uint8_t> encodeWebp(const std::vector<RgbaPixel>& pixels, uint32_t width, uint32_t height,
                                bool lossless) {
    static_assert(sizeof(RgbaPixel) == 4);
    std::vector<uint8_t> file;
    WebPConfig config;
    // Zeroed so that the free at the end finds no buffers when the import fails before allocating.
    WebPPicture picture{};
    if (!configure(config, lossless)) return file;
    if (importPixels(picture, pixels, width, height, lossless)) {
        WebPMemoryWriter writer;
        WebPMemoryWriterInit(&writer);
        picture.writer = WebPMemoryWrite;
        picture.custom_ptr = &writer;
        // The bytes are copied out before the writer's memory is cleared.
        if (WebPEncode(&config, &picture)) file.assign(writer.mem, writer.mem + writer.size);
        WebPMemoryWriterClear(&writer);
    }
    WebPPictureFree(&picture);
    return file;
}

std::vector<uint8_t> encodeAnimatedWebp(const std::vector<std::vector<RgbaPixel>>& frames, uint32_t width,
                                        uint32_t height) {
    std::vector<uint8_t> file;
    WebPAnimEncoderOptions options;
    WebPConfig config;
    if (!WebPAnimEncoderOptionsInit(&options) || !configure(config, true)) return file;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(int(width), int(height), &options);
    if (!encoder) return file;
    bool added = true;
    int timestamp = 0;
    for (const std::vector<RgbaPixel>& frame : frames) {
        WebPPicture picture{};
        // After one frame fails, `added` short-circuits the rest, yet each picture is still freed.
        added = added && importPixels(picture, frame, width, height, true) &&
                WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += frameMilliseconds;
    }
    WebPData data;
    WebPDataInit(&data);
    // The closing null frame at the end timestamp gives the last frame its 100 ms; three frames
    // end at 300.
    if (added && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr) && WebPAnimEncoderAssemble(encoder, &data))
        file.assign(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return file;
}
