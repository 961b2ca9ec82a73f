#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "picture/picture_layer.h"
#include "platform/gdiplus/image_kernels.h"
#include "tools/png_writer.h"

#include "tests/support/small_layer.h"

namespace {

// Where the reference samples: the texel at or left of `t` and the weight (0 to 256) of the next.
uint32_t referenceSample(double t, int* index) {
    int i = int(std::floor(t));
    auto weight = uint32_t(std::lrint((t - i) * 256.0));
    if (weight == 256) ++i, weight = 0;
    *index = i;
    return weight;
}

// A premultiplied bitmap on memory of the test's own, with a graphics context on it.
struct PremultipliedTarget {
    std::vector<uint32_t> pixels;
    GpBitmap* bitmap = nullptr;
    GpGraphics* graphics = nullptr;
    PremultipliedTarget(int width, int height) : pixels(size_t(width) * size_t(height)) {
        if (GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB,
                                      reinterpret_cast<BYTE*>(pixels.data()), &bitmap) == Ok)
            GdipGetImageGraphicsContext(bitmap, &graphics);
    }
    ~PremultipliedTarget() {
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(bitmap);
    }
    PremultipliedTarget(const PremultipliedTarget&) = delete;
    PremultipliedTarget& operator=(const PremultipliedTarget&) = delete;
};

// The layer and a straight-ARGB bitmap to draw on it.
class ImageDrawTest : public SmallLayer {
protected:
    void TearDown() override {
        if (image) GdipDisposeImage(image);
        SmallLayer::TearDown();
    }
    // A w × h straight-ARGB bitmap holding the given pixels.
    void makeImage(int w, int h, const std::vector<uint32_t>& values) {
        source = values;
        ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(source.data()),
                                            reinterpret_cast<GpBitmap**>(&image)),
                  Ok);
    }

    GpImage* image = nullptr;
    std::vector<uint32_t> source;
};

TEST_F(ImageDrawTest, WholePositionsCopyTexelsInEitherOffsetMode) {
    makeImage(2, 2, {0xFF102030, 0xFFFFFFFF, 0x80FF0000, 0x00FFFFFF});
    for (PixelOffsetMode mode : {PixelOffsetModeHalf, PixelOffsetModeNone}) {
        std::fill(pixels(), pixels() + width * height, 0u);
        GdipSetPixelOffsetMode(graphics, mode);
        ASSERT_EQ(GdipDrawImageRect(graphics, image, 3, 2, 2, 2), Ok);
        EXPECT_EQ(at(3, 2), 0xFF102030u);
        EXPECT_EQ(at(4, 2), 0xFFFFFFFFu);
        EXPECT_EQ(at(3, 3), 0x80800000u) << "the layer holds premultiplied colour";
        EXPECT_EQ(at(4, 3), 0u) << "a transparent texel changes nothing";
        int changed = 0;
        for (int i = 0; i < width * height; ++i) changed += pixels()[i] != 0;
        EXPECT_EQ(changed, 3);
    }
}

// Half a pixel to the right, with centres at half-integers: each texel is shared equally
// between two pixels, and the edges fade into transparency.
TEST_F(ImageDrawTest, FractionalPositionsResampleBilinearly) {
    makeImage(1, 1, {0xFFFFFFFF});
    GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
    ASSERT_EQ(GdipDrawImageRect(graphics, image, 4.5f, 1.0f, 1, 1), Ok);
    EXPECT_EQ(at(4, 1), 0x80808080u);
    EXPECT_EQ(at(5, 1), 0x80808080u);
    EXPECT_EQ(at(3, 1), 0u);
    EXPECT_EQ(at(6, 1), 0u);
    EXPECT_EQ(at(4, 0), 0u);
    EXPECT_EQ(at(4, 2), 0u);
    ASSERT_EQ(GdipDrawImageRect(graphics, image, -0.5f, -0.5f, 1, 1), Ok) << "clipped at the layer's edges";
    EXPECT_EQ(at(0, 0), 0x40404040u);
}

// The picture's faint draw: alpha × 0.0133333 leaves 3 of an opaque 0xFF channel and nothing of
// a pixel whose alpha is 0x40 or less.
// Unscaled draws of small and large images (the large ones blended in several tiles) at random
// fractional positions, partly off a premultiplied bitmap, against a reference that samples and
// blends each pixel alone with the per-pixel kernels.
TEST_F(ImageDrawTest, UnscaledDrawsMatchAPerPixelReference) {
    constexpr int targetWidth = 100, targetHeight = 60;
    PremultipliedTarget target(targetWidth, targetHeight);
    ASSERT_NE(target.graphics, nullptr);
    std::vector<uint32_t>& targetPixels = target.pixels;
    GpGraphics* onTarget = target.graphics;
    std::mt19937 random(3);
    auto byte = [&] { return uint32_t(random() & 0xFF); };
    for (int trial = 0; trial < 300; ++trial) {
        bool large = trial % 4 == 0;
        int w = 1 + int(random() % (large ? 90 : 14)), h = 1 + int(random() % (large ? 55 : 10));
        std::vector<uint32_t> texels(size_t(w * h));
        for (uint32_t& t : texels) t = random() % 3 ? byte() | byte() << 8 | byte() << 16 | byte() << 24 : 0;
        if (image) GdipDisposeImage(image);
        if (trial % 2) {
            makeImage(w, h, texels);
        } else {
            // A bitmap of its own, as decoded pictures and the glyphs are, drawn through its
            // premultiplied copy; a transparent margin leaves its ink smaller than the bitmap.
            int top = int(random() % 4), left = int(random() % 4), bottom = int(random() % 4),
                right = int(random() % 4);
            std::vector<RgbaPixel> rgba(texels.size());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint32_t& t = texels[size_t(x + y * w)];
                    if (y < top || x < left || y >= h - bottom || x >= w - right) t = 0;
                    rgba[size_t(x + y * w)] = {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(t >> 24)};
                }
            std::vector<uint8_t> png = encodePng(rgba, uint32_t(w), uint32_t(h));
            image = imageFromMemory(png.data(), int32_t(png.size()));
            ASSERT_NE(image, nullptr);
            // A transparent texel reads the same whatever its colour, as the reference takes it.
            for (uint32_t& t : texels)
                if (!(t >> 24)) t = 0;
        }
        for (uint32_t& p : targetPixels) p = premultiply(uint32_t(random()));
        std::vector<uint32_t> expected = targetPixels;
        float dx = float(int(random() % 12000) - 2000) / 100.0f, dy = float(int(random() % 7000) - 1000) / 100.0f;
        GdipSetPixelOffsetMode(onTarget, trial % 2 ? PixelOffsetModeHalf : PixelOffsetModeNone);
        ASSERT_EQ(GdipDrawImageRect(onTarget, image, dx, dy, float(w), float(h)), Ok);
        auto texel = [&](int x, int y) {
            return x < 0 || y < 0 || x >= w || y >= h ? 0u : premultiply(texels[size_t(x + y * w)]);
        };
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x) {
                int tx, ty;
                uint32_t wx = referenceSample(x - double(dx), &tx), wy = referenceSample(y - double(dy), &ty);
                uint32_t sample =
                    bilinearSample(texel(tx, ty), texel(tx + 1, ty), texel(tx, ty + 1), texel(tx + 1, ty + 1), wx, wy);
                uint32_t& pixel = expected[size_t(x + y * targetWidth)];
                if (sample >> 24) pixel = overPremultiplied(pixel, sample);
            }
        ASSERT_EQ(targetPixels, expected) << "trial " << trial << ": " << w << "x" << h << " at " << dx << "," << dy;
    }
}

TEST_F(ImageDrawTest, ColorMatrixScalesAlphaBeforeTheDraw) {
    makeImage(3, 1, {0xFFFF8000, 0x40FFFFFF, 0xFF0000FF});
    ColorMatrix matrix{};
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = 0.0133333f;
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                                ColorMatrixFlagsDefault),
              Ok);
    ASSERT_EQ(GdipDrawImageRectRect(graphics, image, 0, 0, 3, 1, 0, 0, 3, 1, UnitPixel, attributes, nullptr, nullptr),
              Ok);
    EXPECT_EQ(at(0, 0), 0x03030200u);
    EXPECT_EQ(at(1, 0), 0u);
    EXPECT_EQ(at(2, 0), 0x03000003u);
    EXPECT_EQ(GdipDisposeImageAttributes(attributes), Ok);
}

// A colour matrix works on straight colour, row vector [r g b a 1] times the matrix: any term,
// the constant row too, and each result clamped to 0..1 before it becomes a byte. Drawn unscaled
// onto the zeroed layer, so that each result shows as premultiplied colour.
TEST_F(ImageDrawTest, ColorMatricesUseEveryTermAndClamp) {
    auto identity = [] {
        ColorMatrix m{};
        for (int i = 0; i < 5; ++i) m.m[i][i] = 1.0f;
        return m;
    };
    // Alpha from the luminance, less what the pixel lacks of opacity: light opaque pixels keep
    // their light, dark or transparent ones (whatever their colour) vanish.
    ColorMatrix light = identity();
    light.m[0][3] = 0.299f, light.m[1][3] = 0.587f, light.m[2][3] = 0.114f, light.m[3][3] = 1.0f, light.m[4][3] = -1.0f;
    ColorMatrix swapped{};  // red and blue trade places, green gains half
    swapped.m[2][0] = 1.0f, swapped.m[0][2] = 1.0f, swapped.m[1][1] = 1.0f, swapped.m[4][1] = 0.5f,
    swapped.m[3][3] = 1.0f;
    ColorMatrix clamped = identity();  // green tripled, red negated
    clamped.m[1][1] = 3.0f, clamped.m[0][0] = -1.0f;
    struct Case {
        const char* name;
        ColorMatrix matrix;
        uint32_t in, out;  // straight ARGB in, premultiplied on the layer out
    } cases[] = {
        {"light: white", light, 0xFFFFFFFF, 0xFFFFFFFF},    {"light: grey", light, 0xFF808080, 0x80404040},
        {"light: red", light, 0xFFFF0000, 0x4C4C0000},      {"light: black", light, 0xFF000000, 0},
        {"light: transparent white", light, 0x00FFFFFF, 0}, {"swapped", swapped, 0xFF102030, 0xFF309F10},
        {"clamped", clamped, 0xFF40807F, 0xFF00FF7F},
    };
    for (const Case& c : cases) {
        makeImage(1, 1, {c.in});
        std::fill(pixels(), pixels() + width * height, 0u);
        GpImageAttributes* attributes = nullptr;
        ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
        ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &c.matrix, nullptr,
                                                    ColorMatrixFlagsDefault),
                  Ok);
        ASSERT_EQ(
            GdipDrawImageRectRect(graphics, image, 2, 1, 1, 1, 0, 0, 1, 1, UnitPixel, attributes, nullptr, nullptr),
            Ok);
        EXPECT_EQ(at(2, 1), c.out) << c.name;
        GdipDisposeImageAttributes(attributes);
        GdipDisposeImage(image);
        image = nullptr;
    }
}

// Scaled draws resample bilinearly without a prefilter, as the graphics library's default
// interpolation does: shrunk to half, each pixel takes the texel its centre falls on (centres
// at whole numbers), or the two it falls between (centres at halves).
TEST_F(ImageDrawTest, ScaledDrawsSampleWhereThePixelCentresFall) {
    makeImage(4, 1, {0xFF000010, 0xFF000030, 0xFF000050, 0xFF000070});
    struct Case {
        PixelOffsetMode mode;
        uint32_t left, right;
    } cases[] = {{PixelOffsetModeNone, 0xFF000010, 0xFF000050}, {PixelOffsetModeHalf, 0xFF000020, 0xFF000060}};
    for (const Case& c : cases) {
        std::fill(pixels(), pixels() + width * height, 0u);
        GdipSetPixelOffsetMode(graphics, c.mode);
        ASSERT_EQ(GdipDrawImageRectRect(graphics, image, 0, 0, 2, 1, 0, 0, 4, 1, UnitPixel, nullptr, nullptr, nullptr),
                  Ok);
        EXPECT_EQ(at(0, 0), c.left) << c.mode;
        EXPECT_EQ(at(1, 0), c.right) << c.mode;
    }
}

// The picture's draw: a source rectangle of any size and position filled, through a colour
// matrix, over a whole premultiplied target, shrunk (where texels are recoloured as they are
// sampled) or enlarged (where the source rectangle is recoloured first). Random images,
// matrices and rectangles against a reference that recolours, samples and blends each pixel alone.
TEST_F(ImageDrawTest, ScaledColourMatrixDrawsMatchAPerPixelReference) {
    constexpr int targetWidth = 40, targetHeight = 24;
    PremultipliedTarget target(targetWidth, targetHeight);
    ASSERT_NE(target.graphics, nullptr);
    std::vector<uint32_t>& targetPixels = target.pixels;
    GpGraphics* onTarget = target.graphics;
    GpImageAttributes* attributes = nullptr;
    ASSERT_EQ(GdipCreateImageAttributes(&attributes), Ok);
    std::mt19937 random(5);
    auto unit = [&] { return double(random() % 10001) / 10000.0; };
    for (int trial = 0; trial < 200; ++trial) {
        bool shrink = trial % 2 == 0;
        int w = shrink ? 60 + int(random() % 200) : 1 + int(random() % 12);
        int h = shrink ? 40 + int(random() % 150) : 1 + int(random() % 8);
        std::vector<uint32_t> texels(size_t(w * h));
        for (uint32_t& t : texels) t = uint32_t(random());
        if (image) GdipDisposeImage(image);
        makeImage(w, h, texels);
        ColorMatrix matrix{};
        for (auto& row : matrix.m)
            for (REAL& v : row) v = random() % 3 ? 0.0f : float(unit() * 3.0 - 1.0);
        for (int i = 0; i < 4; ++i)
            if (random() % 2) matrix.m[i][i] = 1.0f;
        ASSERT_EQ(GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                                    ColorMatrixFlagsDefault),
                  Ok);
        // A source rectangle partly off the image, and a destination that covers the target.
        float sx = float(unit() * w * 0.5 - w * 0.1), sy = float(unit() * h * 0.5 - h * 0.1);
        float sw = float(w * (0.3 + unit() * 0.7)), sh = float(h * (0.3 + unit() * 0.7));
        float dx = -float(unit() * 3), dy = -float(unit() * 3);
        float dw = targetWidth - dx + float(unit() * 3), dh = targetHeight - dy + float(unit() * 3);
        bool half = random() % 2;
        GdipSetPixelOffsetMode(onTarget, half ? PixelOffsetModeHalf : PixelOffsetModeNone);
        for (uint32_t& p : targetPixels) p = premultiply(uint32_t(random()));
        std::vector<uint32_t> expected = targetPixels;
        ASSERT_EQ(GdipDrawImageRectRect(onTarget, image, dx, dy, dw, dh, sx, sy, sw, sh, UnitPixel, attributes, nullptr,
                                        nullptr),
                  Ok);

        const int left = std::max(0, int(std::floor(sx))), top = std::max(0, int(std::floor(sy)));
        const int right = std::min(w, int(std::ceil(double(sx) + sw))),
                  bottom = std::min(h, int(std::ceil(double(sy) + sh)));
        auto recoloured = [&](int x, int y) -> uint32_t {
            if (x < left || y < top || x >= right || y >= bottom) return 0;
            uint32_t t = texels[size_t(x + y * w)];
            double in[5] = {((t >> 16) & 0xFF) / 255.0, ((t >> 8) & 0xFF) / 255.0, (t & 0xFF) / 255.0,
                            (t >> 24) / 255.0, 1.0};
            uint32_t out[4];
            for (int column = 0; column < 4; ++column) {
                double value = 0;
                for (int row = 0; row < 5; ++row) value += in[row] * matrix.m[row][column];
                out[column] = uint32_t(std::floor(std::clamp(value, 0.0, 1.0) * 255.0 + 1e-9));
            }
            return premultiply(out[2] | out[1] << 8 | out[0] << 16 | out[3] << 24);
        };
        const double offset = half ? 0.5 : 0.0;
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x) {
                int tx, ty;
                uint32_t wx = referenceSample((x + offset - dx) * (double(sw) / dw) + sx - offset, &tx);
                uint32_t wy = referenceSample((y + offset - dy) * (double(sh) / dh) + sy - offset, &ty);
                uint32_t sample = bilinearSample(recoloured(tx, ty), recoloured(tx + 1, ty), recoloured(tx, ty + 1),
                                                 recoloured(tx + 1, ty + 1), wx, wy);
                uint32_t& pixel = expected[size_t(x + y * targetWidth)];
                if (sample >> 24) pixel = overPremultiplied(pixel, sample);
            }
        ASSERT_EQ(targetPixels, expected)
            << "trial " << trial << ": " << w << "x" << h << " from " << sx << "," << sy << " " << sw << "x" << sh;
    }
    GdipDisposeImageAttributes(attributes);
}

TEST_F(ImageDrawTest, SourceRectangleSelectsRows) {
    makeImage(1, 3, {0xFF000001, 0xFF000002, 0xFF000003});
    ASSERT_EQ(GdipDrawImageRectRect(graphics, image, 0, 0, 1, 2, 0, 1, 1, 2, UnitPixel, nullptr, nullptr, nullptr), Ok);
    EXPECT_EQ(at(0, 0), 0xFF000002u);
    EXPECT_EQ(at(0, 1), 0xFF000003u);
    EXPECT_EQ(at(0, 2), 0u);
}

// Every turn and mirror of a 3 × 2 picture whose pixels are 1 to 6, row by row: a quarter turn
// clockwise first, then the mirror left to right.
TEST(GdiplusBitmap, RotateFlipTurnsThenMirrors) {
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    std::vector<RgbaPixel> pixels;
    for (uint8_t i = 1; i <= 6; ++i) pixels.push_back({0, 0, i, 0xFF});
    const std::vector<uint8_t> png = encodePng(pixels, 3, 2);
    struct Case {
        RotateFlipType type;
        int width, height;
        uint8_t rows[6];  // the pixels' numbers, row by row
    } cases[] = {
        {RotateNoneFlipNone, 3, 2, {1, 2, 3, 4, 5, 6}}, {Rotate90FlipNone, 2, 3, {4, 1, 5, 2, 6, 3}},
        {Rotate180FlipNone, 3, 2, {6, 5, 4, 3, 2, 1}},  {Rotate270FlipNone, 2, 3, {3, 6, 2, 5, 1, 4}},
        {RotateNoneFlipX, 3, 2, {3, 2, 1, 6, 5, 4}},    {Rotate90FlipX, 2, 3, {1, 4, 2, 5, 3, 6}},
        {RotateNoneFlipY, 3, 2, {4, 5, 6, 1, 2, 3}},    {Rotate90FlipY, 2, 3, {6, 3, 5, 2, 4, 1}},
    };
    for (const Case& c : cases) {
        GpImage* image = imageFromMemory(png.data(), int32_t(png.size()));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(GdipImageRotateFlip(image, c.type), Ok) << c.type;
        REAL w = 0, h = 0;
        GdipGetImageDimension(image, &w, &h);
        ASSERT_EQ(w, REAL(c.width)) << c.type;
        ASSERT_EQ(h, REAL(c.height)) << c.type;
        for (int i = 0; i < 6; ++i) {
            ARGB color = 0;
            GdipBitmapGetPixel(static_cast<GpBitmap*>(image), i % c.width, i / c.width, &color);
            EXPECT_EQ(color, 0xFF000000u | c.rows[i]) << "type " << c.type << ", pixel " << i;
        }
        GdipDisposeImage(image);
    }
    GdiplusShutdown(token);
}

TEST(GdiplusBitmap, NewBitmapIsTransparentAndHasItsSize) {
    ULONG_PTR token = 0;
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
    GpBitmap* bitmap = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromScan0(12, 12, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
    REAL w = 0, h = 0;
    ASSERT_EQ(GdipGetImageDimension(bitmap, &w, &h), Ok);
    EXPECT_EQ(w, 12.0f);
    EXPECT_EQ(h, 12.0f);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            ARGB c = 1;
            ASSERT_EQ(GdipBitmapGetPixel(bitmap, x, y, &c), Ok);
            EXPECT_EQ(c, 0u);
        }
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &g), Ok);
    ASSERT_EQ(GdipGraphicsClear(g, 0x80FF0000), Ok);
    ARGB c = 0;
    GdipBitmapGetPixel(bitmap, 5, 5, &c);
    EXPECT_EQ(c, 0x80FF0000u) << "a straight ARGB bitmap keeps straight colour";
    GdipDeleteGraphics(g);
    EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    EXPECT_NE(GdipDisposeImage(bitmap), Ok);
    GdiplusShutdown(token);
}

}  // namespace
