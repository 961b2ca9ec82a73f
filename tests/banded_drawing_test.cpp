// Drawing band by band against drawing every call as it is made: random sequences of the calls a
// frame makes, played from the same pixels both ways, must leave every layer and what the present
// shows bit for bit the same, with each instruction set the processor runs, whether the present
// copies the frame or the display reads the layer's own memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cpu/vector_support.h"
#include "platform/gdi/deferred_drawing.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/window/window.h"
#include "platform/window/offscreen/window_offscreen.h"
#include "platform/window/window_pixels.h"
#include "tests/support/shown_frame.h"
#include "tests/support/test_layer.h"

namespace {

constexpr int32_t windowWidth = 640, windowHeight = 560;

// One call of a sequence, its arguments drawn at random.
struct Call {
    enum Kind { Fill, Glyph, ScaledGlyph, RowCopy, ShiftedCopy, LayerStretch, Text, Clear } kind;
    int layer, other, brush, glyph;
    bool smooth, half, paint, opaque;
    float x, y, w, h;
    int ix, iy, iw, ih, shift;
    ARGB color;
};

// Where the present puts the frame.
enum class Present {
    LayerSize,       // onto part of the window, at the layer's size
    Doubled,         // doubled, by the CPU
    DoubledPlusOne,  // doubled plus a pixel each way, by the CPU
    Enlarged,        // onto the whole window, by a display that enlarges: handed the frame at its own size
    WholeWindow,     // onto the whole window, which is the layer's size
};

struct Sequence {
    std::vector<Call> calls;
    int presentLayer;
    Present present;
    bool sharedMemory;  // the display reads the layers' memory where it lies
    std::vector<uint32_t> startPixels[3];
};

// Everything a sequence draws with: three layers, the first two of one size, two brushes, glyph
// images and a font.
class BandedDrawing : public testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        offscreenConfigure(shown.keptBy(OffscreenScript{}));
        ASSERT_TRUE(windowOpen(windowWidth, windowHeight, 32, 1, windowNoSwitching, 0));
        windowDc = GetDC(windowNativeHandle());
        ASSERT_EQ(GdipCreateHatchBrush(HatchStyle25Percent, 0xF0003800, 0xFF000000, &hatch), Ok);
        ASSERT_EQ(GdipCreateSolidFill(0x0D000000, &fade), Ok);
        std::mt19937 random(5);
        // Glyph-like images: straight ARGB, partly transparent, painted with rectangles.
        for (int i = 0; i < 6; ++i) {
            int w = 6 + int(random() % 30), h = 8 + int(random() % 40);
            GpBitmap* bitmap = nullptr;
            ASSERT_EQ(GdipCreateBitmapFromScan0(w, h, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
            GpGraphics* into = nullptr;
            ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &into), Ok);
            for (int k = 0; k < 12; ++k) {
                GpSolidFill* paint = nullptr;
                GdipCreateSolidFill(uint32_t(random()), &paint);
                GdipFillRectangle(into, paint, float(random() % w), float(random() % h), float(1 + random() % w),
                                  float(1 + random() % h));
                GdipDeleteBrush(paint);
            }
            GdipDeleteGraphics(into);
            glyphs.push_back(bitmap);
        }
        font = CreateFontA(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
    }
    void TearDown() override {
        setStepwiseDrawing(false);
        setBandRows(0);
        limitVectorLevel(processorVectorLevel());
        for (GpBitmap* glyph : glyphs) GdipDisposeImage(glyph);
        GdipDeleteBrush(hatch);
        GdipDeleteBrush(fade);
        DeleteObject(font);
        ReleaseDC(windowNativeHandle(), windowDc);
        GdiplusShutdown(token);
        offscreenConfigure(OffscreenScript{});  // no longer shows presents to this test
    }

    Sequence makeSequence(std::mt19937& random, int32_t width, int32_t height) const {
        Sequence s;
        auto uniform = [&](double low, double high) {
            return float(low + (high - low) * (random() % 100000) / 100000.0);
        };
        int layerCount = 3;
        for (int i = 0; i < 60; ++i) {
            Call c{};
            c.kind = Call::Kind(random() % 8);
            c.layer = int(random() % layerCount);
            c.other = int(random() % layerCount);
            c.brush = int(random() % 2);
            c.glyph = int(random() % glyphs.size());
            c.smooth = random() % 4 != 0;
            c.half = random() % 4 != 0;
            c.paint = random() % 3 != 0;
            c.opaque = random() % 2;
            // Positions reach past every edge of the layer.
            c.x = uniform(-40, width + 10);
            c.y = uniform(-40, height + 10);
            c.w = random() % 3 ? float(width) + 80 : uniform(0.5, width);
            c.h = random() % 3 ? float(height) + 80 : uniform(0.5, height);
            c.ix = int(random() % (width + 20)) - 10;
            c.iy = int(random() % (height + 20)) - 10;
            c.iw = 1 + int(random() % width);
            c.ih = 1 + int(random() % height);
            c.shift = 1 + int(random() % 9);
            c.color = uint32_t(random());
            s.calls.push_back(c);
        }
        s.presentLayer = int(random() % 2);
        return s;
    }

    void play(const Call& c, TestLayer* layers[3]) {
        TestLayer& to = *layers[c.layer];
        TestLayer& from = *layers[c.other];
        GdipSetSmoothingMode(to.graphics, c.smooth ? SmoothingModeAntiAlias : SmoothingModeNone);
        GdipSetPixelOffsetMode(to.graphics, c.half ? PixelOffsetModeHalf : PixelOffsetModeNone);
        switch (c.kind) {
        case Call::Fill:
            GdipFillRectangle(to.graphics, c.brush ? static_cast<GpBrush*>(hatch) : fade, c.x, c.y, c.w, c.h);
            break;
        case Call::Glyph: {  // unscaled, as the frame's glyphs are drawn
            REAL w = 0, h = 0;
            GdipGetImageDimension(glyphs[size_t(c.glyph)], &w, &h);
            GdipDrawImageRect(to.graphics, glyphs[size_t(c.glyph)], c.x, c.y, w, h);
            break;
        }
        case Call::ScaledGlyph:
            GdipDrawImageRect(to.graphics, glyphs[size_t(c.glyph)], c.x, c.y, c.w / 4 + 1, c.h / 4 + 1);
            break;
        case Call::RowCopy:  // source rows are the destination rows: recorded
            BitBlt(to.dc, c.ix, c.iy, c.iw, c.ih, from.dc, c.ix + c.shift, c.iy, c.paint ? SRCPAINT : SRCCOPY);
            break;
        case Call::ShiftedCopy:  // rows move: drawn at once
            BitBlt(to.dc, c.ix, c.iy, c.iw, c.ih, from.dc, c.ix, c.iy + c.shift, c.paint ? SRCPAINT : SRCCOPY);
            break;
        case Call::LayerStretch:
            StretchBlt(to.dc, c.ix, c.iy, c.iw, c.ih, from.dc, 0, 0, from.width, from.height, SRCCOPY);
            break;
        case Call::Text: {
            RECT rect{c.ix, c.iy, c.ix + c.iw, c.iy + 20};
            HGDIOBJ old = SelectObject(to.dc, font);
            SetTextColor(to.dc, c.color & 0xFFFFFF);
            SetBkMode(to.dc, c.opaque ? OPAQUE : TRANSPARENT);
            DrawTextA(to.dc, "30 fps", -1, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | (c.paint ? DT_NOCLIP : 0));
            SelectObject(to.dc, old);
            break;
        }
        case Call::Clear: GdipGraphicsClear(to.graphics, c.color); break;
        }
    }

    // The layers and what the present showed after the sequence, drawn one way.
    std::vector<std::vector<uint32_t>> run(const Sequence& s, int32_t width, int32_t height, bool stepwise) {
        setStepwiseDrawing(stepwise);
        bool enlarges = s.present == Present::Enlarged;
        offscreenSetDisplayEnlarges(enlarges);
        offscreenSetDisplaySharesMemory(s.sharedMemory);
        bool wholeWindow = s.present == Present::WholeWindow;
        offscreenResizeWindow(wholeWindow ? width : windowWidth, wholeWindow ? height : windowHeight);
        TestLayer a(width, height, true), b(width, height, true), c(width + 7, height - 5, true);
        TestLayer* layers[3] = {&a, &b, &c};
        for (int i = 0; i < 3; ++i) std::copy(s.startPixels[i].begin(), s.startPixels[i].end(), layers[i]->pixels());
        // What the present draws into starts the same both ways, whatever the last run left there.
        TestLayer& presented = *layers[s.presentLayer];
        int32_t clientWidth = 0, clientHeight = 0;
        windowClientSize(&clientWidth, &clientHeight);
        Surface window;
        EXPECT_TRUE(lockWindowPixels(windowNativeHandle(), &window));
        DisplayFrame display;
        if (enlarges)
            EXPECT_TRUE(lockDisplayFrame(
                windowNativeHandle(), Surface{nullptr, presented.width, presented.height, presented.width}, &display));
        for (const Surface& pixels : {window, display.pixels})
            for (int32_t y = 0; y < pixels.height; ++y) std::fill_n(pixels.row(y), pixels.width, 0x5A5A5A5Au);
        for (const Call& call : s.calls) play(call, layers);
        int32_t presentWidth = presented.width, presentHeight = presented.height;
        if (s.present == Present::Doubled || s.present == Present::DoubledPlusOne) {
            presentWidth = 2 * presented.width + (s.present == Present::DoubledPlusOne);
            presentHeight = 2 * presented.height + (s.present == Present::DoubledPlusOne);
        } else if (enlarges) {
            presentWidth = clientWidth;
            presentHeight = clientHeight;
        }
        StretchBlt(windowDc, 0, 0, presentWidth, presentHeight, presented.dc, 0, 0, presented.width, presented.height,
                   SRCCOPY);
        EXPECT_EQ(shown.width, enlarges ? presented.width : clientWidth) << "the present took the wrong way";
        // A display that reads the layer's memory is handed that memory whenever it shows the whole
        // frame on the whole window; otherwise the frame is copied.
        bool fromOwnMemory = s.sharedMemory && (enlarges || wholeWindow);
        EXPECT_EQ(shown.from == presented.pixels(), fromOwnMemory) << "the present copied the frame or did not";
        std::vector<std::vector<uint32_t>> result;
        for (const TestLayer* layer : layers)
            result.emplace_back(layer->pixels(), layer->pixels() + size_t(layer->width) * size_t(layer->height));
        result.push_back(shown.pixels);
        setStepwiseDrawing(false);
        offscreenSetDisplayEnlarges(false);
        offscreenSetDisplaySharesMemory(false);
        return result;
    }

    ULONG_PTR token = 0;
    HDC windowDc = nullptr;
    ShownFrame shown;
    GpHatch* hatch = nullptr;
    GpSolidFill* fade = nullptr;
    std::vector<GpBitmap*> glyphs;
    HFONT font = nullptr;
};

TEST_F(BandedDrawing, MatchesStepwiseDrawingBitForBit) {
    std::mt19937 random(2024);
    std::vector<VectorLevel> levels;
    for (VectorLevel level : {VectorLevel::Plain, VectorLevel::Sse2, VectorLevel::Avx2, VectorLevel::Avx512})
        if (level <= processorVectorLevel()) levels.push_back(level);
    const char* names[] = {"plain", "SSE2", "AVX2", "AVX-512"};
    for (int trial = 0; trial < 24; ++trial) {
        // Sizes from one band to many, bands from one row high; heights that end inside a band.
        int32_t width = 20 + int32_t(random() % 280), height = 12 + int32_t(random() % 255);
        int32_t band = trial % 4 == 3 ? 0 : 1 + int32_t(random() % 40);  // 0: the choice by width
        setBandRows(band);
        Sequence s = makeSequence(random, width, height);
        // Every way of presenting, with the layers in shared memory and without, twice or more.
        s.present = Present(trial % 5);
        s.sharedMemory = trial / 5 % 2;
        for (int i = 0; i < 3; ++i) {
            size_t count = size_t(i == 2 ? width + 7 : width) * size_t(i == 2 ? height - 5 : height);
            s.startPixels[i].resize(count);
            for (uint32_t& p : s.startPixels[i]) p = uint32_t(random());
        }
        for (VectorLevel level : levels) {
            limitVectorLevel(level);
            auto stepwise = run(s, width, height, true);
            auto banded = run(s, width, height, false);
            const char* surfaces[] = {"layer a", "layer b", "layer c", "what the present showed"};
            for (size_t k = 0; k < stepwise.size(); ++k) {
                size_t differ = 0;
                while (differ < stepwise[k].size() && stepwise[k][differ] == banded[k][differ]) ++differ;
                ASSERT_EQ(differ, stepwise[k].size())
                    << surfaces[k] << " differs at word " << differ << " with " << names[int(level)] << ", trial "
                    << trial << " (" << width << " x " << height << ", " << (band ? band : bandRowsFor(width))
                    << "-row bands, present " << int(s.present) << (s.sharedMemory ? ", shared memory" : "") << ")";
            }
        }
    }
}

// The sanitizer build checks every recorded call against the pending ones by the bytes they
// touch, whoever the pixels are said to belong to: a call that reads, on any band, rows that
// another pending call writes ends the program. Here a layer's rows are passed off as an image's,
// so that the rule lets the call that reads them be recorded.
struct NoArguments {
    int unused;
};
[[maybe_unused]] void drawNothing(const NoArguments&, int32_t, int32_t) {}

TEST(RecordingRule, CheckEndsTheProgramWhenACallReadsRowsAPendingCallWrites) {
#if !DELUGE_CHECK_RECORDING
    GTEST_SKIP() << "the rule is checked only in the sanitizer build (cmake -DDELUGE_SANITIZE=ON)";
#else
    std::vector<uint32_t> layerPixels(16 * 16), otherPixels(16 * 16);
    Surface layer{layerPixels.data(), 16, 16, 16}, other{otherPixels.data(), 16, 16, 16};
    const NoArguments none{};
    auto write = [&](int32_t top, int32_t bottom) {
        drawOrDefer<NoArguments, drawNothing>(none, drawingInto(layer, PixelOwner::Layer, top, bottom));
    };
    auto read = [&](int32_t top, int32_t bottom, bool ownRows) {
        DrawingCall call = drawingInto(other, PixelOwner::Layer, top, bottom,
                                       rowsOf(layer, top, bottom, ownRows ? PixelOwner::Layer : PixelOwner::Image));
        call.sourceAtOwnRows = ownRows;
        drawOrDefer<NoArguments, drawNothing>(none, call);
    };
    write(0, 8);
    EXPECT_DEATH(read(4, 12, false), "call 1 of the recording reads rows 4 to 12 .* call 0 writes rows 0 to 8");
    flushDeferredDrawing();
    read(4, 12, false);
    EXPECT_DEATH(write(0, 8), "call 0 of the recording reads rows 4 to 12 .* call 1 writes rows 0 to 8");
    flushDeferredDrawing();
    // Rows that no pending call writes, and a call's own rows, may be read.
    write(0, 8);
    read(8, 16, false);
    read(0, 8, true);
    flushDeferredDrawing();
#endif
}

}  // namespace
