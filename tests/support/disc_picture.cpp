#include "tests/support/disc_picture.h"

#include "tools/jpeg_writer.h"
#include "tools/png_writer.h"
#include "tools/webp_writer.h"

namespace {

// An EXIF segment whose only entry says to turn the picture a quarter to the right (orientation 6).
const std::vector<uint8_t> exifTurnedRight = {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,  // TIFF header
                                              1,    0,                                                  // one entry
                                              0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0,        // orientation 6
                                              0,    0,    0,   0};

}  // namespace

std::vector<uint8_t> discPictureFile(const std::string& format) {
    using D = DiscPicture;
    std::vector<uint8_t> rgb(size_t(D::width) * D::height * 3, 0);
    for (uint32_t y = 0; y < D::height; ++y)
        for (uint32_t x = 0; x < D::width; ++x) {
            double dx = x + 0.5 - D::centreX, dy = y + 0.5 - D::centreY;
            if (x < D::barWidth || dx * dx + dy * dy <= D::radius * D::radius)
                for (int c = 0; c < 3; ++c) rgb[(size_t(y) * D::width + x) * 3 + size_t(c)] = D::light;
        }
    if (format == "jpeg") return encodeJpeg(rgb, D::width, D::height, JpegLayout{});
    if (format == "jpeg-turned") {
        // Stored pixel (x, y) of the 200 × 400 file is upright pixel (399 − y, x).
        std::vector<uint8_t> turned(rgb.size());
        for (uint32_t y = 0; y < D::width; ++y)
            for (uint32_t x = 0; x < D::height; ++x)
                for (int c = 0; c < 3; ++c)
                    turned[(size_t(y) * D::height + x) * 3 + size_t(c)] =
                        rgb[(size_t(x) * D::width + (D::width - 1 - y)) * 3 + size_t(c)];
        JpegLayout layout;
        layout.app1 = exifTurnedRight;
        return encodeJpeg(turned, D::height, D::width, layout);
    }
    std::vector<RgbaPixel> pixels(size_t(D::width) * D::height);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0xFF};
    if (format == "png") return encodePng(pixels, D::width, D::height);
    if (format == "webp" || format == "webp-lossy") return encodeWebp(pixels, D::width, D::height, format == "webp");
    if (format == "webp-animated") {
        // The disc, then the disc with its bar cut away.
        std::vector<RgbaPixel> second = pixels;
        for (uint32_t y = 0; y < D::height; ++y)
            for (uint32_t x = 0; x < D::barWidth; ++x) second[size_t(y) * D::width + x] = {0, 0, 0, 0xFF};
        return encodeAnimatedWebp({pixels, second}, D::width, D::height);
    }
    return {};
}
