// Bitmaps decoded from JPEG files, and the one size rule that PNG and JPEG pictures share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/picture_decode.h"
#include "tools/jpeg_writer.h"
#include "tools/png_writer.h"

namespace {

class JpegDecodeTest : public PictureDecodeTest {};

constexpr uint32_t quadrantSide = 16;  // whole 8 × 8 blocks, so that flat areas decode flat

// A row of four flat squares, each of the given samples (1, 3 or 4 a pixel).
std::vector<uint8_t> fourSquares(const std::vector<std::vector<uint8_t>>& squares) {
    std::vector<uint8_t> samples;
    for (uint32_t y = 0; y < quadrantSide; ++y)
        for (const auto& square : squares)
            for (uint32_t x = 0; x < quadrantSide; ++x) samples.insert(samples.end(), square.begin(), square.end());
    return samples;
}

// An EXIF segment whose only entry turns the picture a quarter to the right (orientation 6).
std::vector<uint8_t> exifTurnedRight() {
    return {'E',  'x',  'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,  // TIFF header, first IFD at 8
            1,    0,                                                  // one entry
            0x12, 0x01, 3,   0,   1, 0, 0,   0,   6,  0, 0, 0,        // orientation, SHORT, 1, 6
            0,    0,    0,   0};
}

using Samples = JpegLayout::Samples;

JpegLayout layoutOf(Samples samples, bool progressive = false, bool adobeMarker = false) {
    JpegLayout layout;
    layout.samples = samples;
    layout.progressive = progressive;
    layout.adobeMarker = adobeMarker;
    return layout;
}

JpegLayout subsampled(JpegLayout layout, int quality = 100) {
    layout.subsampled = true;
    layout.quality = quality;
    return layout;
}

JpegLayout withExif(JpegLayout layout) {
    layout.app1 = exifTurnedRight();
    return layout;
}

bool near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

// Every layout a picture comes in, decoded to opaque ARGB of the colours stored. Inks are given as
// stored: a file with the Adobe marker keeps them inverted. The EXIF orientation is not applied,
// as GDI+ does not apply it either.
TEST_F(JpegDecodeTest, LayoutsDecodeToTheirColours) {
    const uint32_t colours[4] = {0xFFFF8000, 0xFF1020F0, 0xFFFFFFFF, 0xFF000000};
    const std::vector<std::vector<uint8_t>> rgb = {
        {0xFF, 0x80, 0x00}, {0x10, 0x20, 0xF0}, {0xFF, 0xFF, 0xFF}, {0, 0, 0}};
    const std::vector<std::vector<uint8_t>> inks = {
        {0, 0x7F, 0xFF, 0}, {0xEF, 0xDF, 0x0F, 0}, {0, 0, 0, 0}, {0, 0, 0, 0xFF}};
    std::vector<std::vector<uint8_t>> adobeInks = inks;
    for (auto& square : adobeInks)
        for (uint8_t& ink : square) ink = uint8_t(255 - ink);
    struct Case {
        const char* name;
        std::vector<std::vector<uint8_t>> squares;
        JpegLayout layout;
        uint32_t expected[4];
    } cases[] = {
        {"baseline colour", rgb, {}, {colours[0], colours[1], colours[2], colours[3]}},
        {"progressive colour", rgb, layoutOf(Samples::Rgb, true), {colours[0], colours[1], colours[2], colours[3]}},
        {"subsampled colour",
         rgb,
         subsampled(layoutOf(Samples::Rgb)),
         {colours[0], colours[1], colours[2], colours[3]}},
        {"greyscale",
         {{0}, {0x40}, {0xA0}, {0xFF}},
         layoutOf(Samples::Grey),
         {0xFF000000, 0xFF404040, 0xFFA0A0A0, 0xFFFFFFFF}},
        {"progressive greyscale",
         {{0}, {0x40}, {0xA0}, {0xFF}},
         layoutOf(Samples::Grey, true),
         {0xFF000000, 0xFF404040, 0xFFA0A0A0, 0xFFFFFFFF}},
        {"CMYK", inks, layoutOf(Samples::Cmyk), {colours[0], colours[1], colours[2], colours[3]}},
        {"CMYK with Adobe's inverted inks",
         adobeInks,
         layoutOf(Samples::Cmyk, true, true),
         {colours[0], colours[1], colours[2], colours[3]}},
        {"with an EXIF orientation",
         rgb,
         withExif(layoutOf(Samples::Rgb)),
         {colours[0], colours[1], colours[2], colours[3]}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = encodeJpeg(fourSquares(c.squares), 4 * quadrantSide, quadrantSide, c.layout);
        ASSERT_FALSE(file.empty()) << c.name;
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(decode(file, &bitmap), Ok) << c.name;
        REAL w = 0, h = 0;
        GdipGetImageDimension(bitmap, &w, &h);
        EXPECT_EQ(w, 4.0f * quadrantSide) << c.name;
        EXPECT_EQ(h, float(quadrantSide)) << c.name;
        for (uint32_t i = 0; i < 4; ++i)
            for (uint32_t y : {0u, quadrantSide / 2, quadrantSide - 1}) {
                uint32_t got = argbAt(bitmap, int(i * quadrantSide + quadrantSide / 2), int(y));
                EXPECT_TRUE(near(got, c.expected[i], 3)) << c.name << ", square " << i << ", row " << y << ": "
                                                         << std::hex << got << " for " << c.expected[i];
            }
        GdipDisposeImage(bitmap);
    }
}

// The EXIF orientation is the image's property, as GDI+ reports it; a picture without one has none.
TEST_F(JpegDecodeTest, OrientationIsAPropertyOfThePicture) {
    const std::vector<uint8_t> samples(16 * 8 * 3, 0x80);
    struct Case {
        const char* name;
        JpegLayout layout;
        uint16_t orientation;  // 0: none
    } cases[] = {{"EXIF turned right", withExif(layoutOf(Samples::Rgb)), 6}, {"no EXIF", layoutOf(Samples::Rgb), 0}};
    for (const Case& c : cases) {
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(decode(encodeJpeg(samples, 16, 8, c.layout), &bitmap), Ok) << c.name;
        UINT size = 0;
        GpStatus status = GdipGetPropertyItemSize(bitmap, PropertyTagOrientation, &size);
        if (!c.orientation) {
            EXPECT_EQ(status, PropertyNotFound) << c.name;
        } else {
            ASSERT_EQ(status, Ok) << c.name;
            std::vector<uint8_t> buffer(size);
            auto* item = reinterpret_cast<PropertyItem*>(buffer.data());
            EXPECT_EQ(GdipGetPropertyItem(bitmap, PropertyTagOrientation, size - 1, item), InvalidParameter);
            ASSERT_EQ(GdipGetPropertyItem(bitmap, PropertyTagOrientation, size, item), Ok) << c.name;
            EXPECT_EQ(item->id, PROPID(PropertyTagOrientation));
            EXPECT_EQ(item->type, PropertyTagTypeShort);
            ASSERT_EQ(item->length, 2u);
            uint16_t value = 0;
            std::memcpy(&value, item->value, 2);
            EXPECT_EQ(value, c.orientation) << c.name;
        }
        EXPECT_EQ(GdipGetPropertyItemSize(bitmap, 0x010F, &size), PropertyNotFound) << "the maker: not kept";
        GdipDisposeImage(bitmap);
    }
}

// A picture whose height or width the header gives as `width` × `height`.
std::vector<uint8_t> jpegWithSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
    for (size_t i = 2; i + 9 < file.size(); ++i)
        if (file[i] == 0xFF && (file[i + 1] == 0xC0 || file[i + 1] == 0xC2)) {
            file[i + 5] = uint8_t(height >> 8), file[i + 6] = uint8_t(height);
            file[i + 7] = uint8_t(width >> 8), file[i + 8] = uint8_t(width);
            return file;
        }
    ADD_FAILURE() << "no frame header";
    return file;
}

// The same for a PNG, its header's checksum made right again.
std::vector<uint8_t> pngWithSize(std::vector<uint8_t> file, uint32_t width, uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        file[16 + size_t(i)] = uint8_t(width >> (24 - 8 * i));
        file[20 + size_t(i)] = uint8_t(height >> (24 - 8 * i));
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= file[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) file[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    return file;
}

// One rule for both formats: at most 16384 pixels a side and 256 MiB as ARGB, refused from the
// header alone (a refusal is ValueOverflow, where a file whose data then falls short fails to decode).
TEST_F(JpegDecodeTest, OneSizeRuleForEveryFormatRefusesBeforeDecoding) {
    const std::vector<uint8_t> jpeg = encodeJpeg(std::vector<uint8_t>(64 * 64 * 3, 0x80), 64, 64, {});
    const std::vector<uint8_t> png = encodePng(std::vector<RgbaPixel>(64 * 64, {0x80, 0x80, 0x80, 0xFF}), 64, 64);
    struct Case {
        uint32_t width, height;
        bool allowed;
    } cases[] = {{16385, 1, false},     {1, 16385, false},   {8192, 8193, false},
                 {16384, 16384, false}, {16384, 4096, true}, {8192, 8192, true}};
    for (const Case& c : cases) {
        for (bool isJpeg : {true, false}) {
            GpBitmap* bitmap = nullptr;
            GpStatus status =
                decode(isJpeg ? jpegWithSize(jpeg, c.width, c.height) : pngWithSize(png, c.width, c.height), &bitmap);
            EXPECT_EQ(bitmap, nullptr);
            EXPECT_EQ(status == ValueOverflow, !c.allowed)
                << (isJpeg ? "JPEG " : "PNG ") << c.width << "x" << c.height << ": status " << status;
        }
    }
    // At the longest side allowed, real pictures decode.
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(decode(encodeJpeg(std::vector<uint8_t>(16384 * 8 * 3, 0x80), 16384, 8, {}), &bitmap), Ok);
    GdipDisposeImage(bitmap);
    ASSERT_EQ(decode(encodePng(std::vector<RgbaPixel>(16384, {1, 2, 3, 4}), 1, 16384), &bitmap), Ok);
    GdipDisposeImage(bitmap);
}

TEST_F(JpegDecodeTest, DamagedFilesGiveNoBitmap) {
    std::vector<uint8_t> samples(48 * 32 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 7 + i / 97);
    const std::vector<uint8_t> baseline = encodeJpeg(samples, 48, 32, {});
    const std::vector<uint8_t> progressive = encodeJpeg(samples, 48, 32, layoutOf(Samples::Rgb, true));
    auto first = [](const std::vector<uint8_t>& file, size_t n) {
        return std::vector<uint8_t>(file.begin(), file.begin() + long(n));
    };
    // The start of scan data: a marker of scan data broken by another marker is damage.
    auto markerInScan = [](std::vector<uint8_t> file) {
        size_t end = file.size() - 2;  // before the end-of-image marker
        file[end - 40] = 0xFF;
        file[end - 39] = 0xD9;
        return file;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"start of image only", {0xFF, 0xD8, 0xFF}},
        {"header cut", first(baseline, 100)},
        {"cut in the scan", first(baseline, baseline.size() / 2)},
        {"last bytes of the scan missing", first(baseline, baseline.size() - 12)},
        {"progressive, cut in its later scans", first(progressive, progressive.size() * 3 / 4)},
        {"an end marker inside the scan", markerInScan(baseline)},
        {"zero width", jpegWithSize(baseline, 0, 32)},
        {"12-bit samples",
         [&] {
             std::vector<uint8_t> file = baseline;
             for (size_t i = 2; i + 4 < file.size(); ++i)
                 if (file[i] == 0xFF && file[i + 1] == 0xC0) file[i + 4] = 12;
             return file;
         }()},
    };
    for (const Case& c : cases) {
        GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
        EXPECT_NE(decode(c.bytes, &bitmap), Ok) << c.name;
        EXPECT_EQ(bitmap, nullptr) << c.name;
    }
}

// Random damage to small baseline and progressive files: every result is a bitmap of the file's
// size or none, with nothing left alive either way (and, under the sanitizers, nothing read or
// written out of bounds).
TEST_F(JpegDecodeTest, RandomDamageNeverCrashes) {
    std::vector<uint8_t> samples(24 * 16 * 3);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint8_t(i * 13 + i / 5);
    const std::vector<uint8_t> files[2] = {encodeJpeg(samples, 24, 16, subsampled(layoutOf(Samples::Rgb), 75)),
                                           encodeJpeg(samples, 24, 16, subsampled(layoutOf(Samples::Rgb, true), 75))};
    int decoded = decodeDamaged({files[0], files[1]}, 2028, 2000);
    EXPECT_GT(decoded, 0) << "some damage leaves a picture";
    EXPECT_LT(decoded, 2000);
}

// A file is told by its bytes, whatever its name; what is not a readable picture file gives no
// bitmap.
TEST_F(JpegDecodeTest, FilesAreToldByTheirBytes) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("deluge-jpeg-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return folder / name;
    };
    auto wide = [](const std::filesystem::path& path) {
        std::u16string name = path.u16string();
        return std::vector<WCHAR>(name.begin(), name.end() + 1);  // with its terminating zero
    };
    const std::vector<uint8_t> jpeg = encodeJpeg(std::vector<uint8_t>(8 * 8 * 3, 0x40), 8, 8, {});
    struct Case {
        std::filesystem::path path;
        bool picture;
    } cases[] = {
        {write("a photo.png", jpeg), true},
        {write("\xe5\x86\x99\xe7\x9c\x9f.jpg", jpeg), true},
        {write("not a picture.jpg", {'J', 'F', 'I', 'F'}), false},
        {write("empty.jpg", {}), false},
        {folder / "missing.jpg", false},
        {folder, false},
    };
    for (const Case& c : cases) {
        GpBitmap* bitmap = reinterpret_cast<GpBitmap*>(1);
        EXPECT_EQ(GdipCreateBitmapFromFile(wide(c.path).data(), &bitmap) == Ok, c.picture) << c.path;
        EXPECT_EQ(bitmap != nullptr, c.picture) << c.path;
        if (bitmap) EXPECT_EQ(argbAt(bitmap, 3, 3) & 0xFFFFFF, 0x404040u) << c.path;
        GdipDisposeImage(bitmap);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
