// Bitmaps decoded from WebP files: lossless pictures pixel for pixel, lossy ones close, and
// animations, damaged files and pictures beyond the size rule refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/support/disc_picture.h"
#include "tests/support/picture_decode.h"
#include "tools/png_writer.h"
#include "tools/webp_writer.h"

namespace {

class WebpDecodeTest : public PictureDecodeTest {};

TEST_F(WebpDecodeTest, LosslessKeepsStraightColourAndAlpha) {
    expectSmallPixels(encodeWebp(smallPixels(), 3, 2, true));
}

// The tests' disc as lossless WebP is the PNG's bitmap exactly; as lossy WebP it stays opaque and
// within a few levels of it away from the disc's edge.
TEST_F(WebpDecodeTest, TheDiscAsLosslessAndLossyWebp) {
    GpBitmap* png = nullptr;
    ASSERT_EQ(decode(discPictureFile("png"), &png), Ok);
    for (const char* format : {"webp", "webp-lossy"}) {
        SCOPED_TRACE(format);
        const bool lossless = std::string(format) == "webp";
        GpBitmap* webp = nullptr;
        ASSERT_EQ(decode(discPictureFile(format), &webp), Ok);
        REAL w = 0, h = 0;
        GdipGetImageDimension(webp, &w, &h);
        ASSERT_EQ(w, float(DiscPicture::width));
        ASSERT_EQ(h, float(DiscPicture::height));
        int far = 0;
        for (int y = 0; y < int(DiscPicture::height); y += 3)
            for (int x = 0; x < int(DiscPicture::width); x += 3) {
                const uint32_t expected = argbAt(png, x, y), got = argbAt(webp, x, y);
                if (lossless) {
                    if (got != expected && far++ < 3) ADD_FAILURE() << x << "," << y << ": " << std::hex << got;
                    continue;
                }
                EXPECT_EQ(got >> 24, 0xFFu);
                const double dx = x + 0.5 - DiscPicture::centreX, dy = y + 0.5 - DiscPicture::centreY;
                const double edge = std::abs(std::sqrt(dx * dx + dy * dy) - DiscPicture::radius);
                const bool nearEdge = edge < 4 || std::abs(x - int(DiscPicture::barWidth)) < 4;
                if (!nearEdge && std::abs(int(got & 0xFF) - int(expected & 0xFF)) > 8 && far++ < 3)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " for " << expected;
            }
        EXPECT_EQ(far, 0);
        GdipDisposeImage(webp);
    }
    GdipDisposeImage(png);
}

// A lossless file's header (RIFF, the VP8L chunk, its signature byte) saying another size: the
// 14-bit width and height less one, at bytes 21 to 24.
std::vector<uint8_t> webpWithSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "VP8L");
    uint32_t bits = uint32_t(file[21]) | uint32_t(file[22]) << 8 | uint32_t(file[23]) << 16 | uint32_t(file[24]) << 24;
    bits = (bits & ~0x0FFFFFFFu) | (width - 1) | (height - 1) << 14;
    for (int i = 0; i < 4; ++i) file[21 + size_t(i)] = uint8_t(bits >> (8 * i));
    return file;
}

// The size rule that PNG and JPEG keep, from the header alone; and what is not a still WebP
// picture, read whole, gives no bitmap.
TEST_F(WebpDecodeTest, RefusedFiles) {
    const std::vector<uint8_t> good =
        encodeWebp(std::vector<RgbaPixel>(64 * 64, {0x80, 0x40, 0x20, 0xFF}), 64, 64, true);
    std::vector<RgbaPixel> pixels(48 * 32);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {uint8_t(i * 7), uint8_t(i / 3), uint8_t(i * 13), 0xFF};
    const std::vector<uint8_t> lossy = encodeWebp(pixels, 48, 32, false);
    auto first = [](const std::vector<uint8_t>& file, size_t n) {
        return std::vector<uint8_t>(file.begin(), file.begin() + long(n));
    };
    std::vector<uint8_t> wave = good;
    std::copy_n("WAVE", 4, wave.begin() + 8);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool tooLarge;
    } cases[] = {
        {"RIFF header only", first(good, 12), false},
        {"a RIFF that is no WebP", wave, false},
        {"lossless, cut in its data", first(good, good.size() / 2), false},
        {"lossy, cut in its data", first(lossy, lossy.size() * 3 / 4), false},
        {"lossy, its last bytes missing", first(lossy, lossy.size() - 8), false},
        {"animated", discPictureFile("webp-animated"), false},
        {"16384 x 16384", webpWithSize(good, 16384, 16384), true},
        {"8192 x 8193", webpWithSize(good, 8192, 8193), true},
        {"16384 x 4096, allowed but its data short", webpWithSize(good, 16384, 4096), false},
    };
    for (const Case& c : cases) {
        GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
        GpStatus status = decode(c.bytes, &bitmap);
        EXPECT_NE(status, Ok) << c.name;
        EXPECT_EQ(status == ValueOverflow, c.tooLarge) << c.name << ": status " << status;
        EXPECT_EQ(bitmap, nullptr) << c.name;
    }
}

// Random damage to small lossless and lossy files: a bitmap within the size rule or none, nothing
// left alive (and under the sanitizers nothing read or written out of bounds).
TEST_F(WebpDecodeTest, RandomDamageNeverCrashes) {
    std::vector<RgbaPixel> pixels(24 * 16);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = {uint8_t(i), uint8_t(i * 3), uint8_t(i * 7), uint8_t(i * 5)};
    int decoded = decodeDamaged({encodeWebp(pixels, 24, 16, true), encodeWebp(pixels, 24, 16, false)}, 2029, 2000);
    EXPECT_GT(decoded, 0) << "some damage leaves a picture";
    EXPECT_LT(decoded, 2000);
}

}  // namespace
