#pragma once
// Drawing onto memory device contexts is recorded and run later, band by band: every recorded
// call is applied to one band of rows before the next band is touched, so that the layers of a
// frame cross memory once instead of once a call. The result is bit for bit that of running
// every call as it is made, which stays as a switch (stepwise drawing) for the tests and the
// benchmarks, because of one rule, which mayRecord decides: a recorded call reads only its own
// rows of anything a pending (recorded, not yet run) call writes. A build with
// DELUGE_CHECK_RECORDING (the sanitizer build) checks every recorded call against the pending ones.
//
// The recording runs wherever the pixels are needed: GdiFlush and GdipFlush, any call that
// cannot be recorded (it runs the recording, then itself), the present onto a window, and a
// device context, graphics context, bitmap, image or font given back. A program or test that
// reads a DIB section's memory directly calls GdiFlush first, as on Windows.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/gdi/surface.h"

// The most recorded calls held at once; the recording runs when it is full.
constexpr int32_t maxDeferredCalls = 4096;
// The largest arguments a recorded call keeps.
constexpr size_t maxDeferredArgumentBytes = 192;

// Whose pixels a drawing call reads or writes. Layers and images keep their pixels until they are
// given back, which runs the recording first.
enum class PixelOwner : uint8_t {
    Layer,  // a DIB section in a memory device context, which recorded calls write; also pixels
            // that may be a layer's
    Image,  // an image's own pixels, which no recorded call writes: drawing into an image runs at once
    Lent,   // lent for the call alone: a window's client area, the display's frame, a copy made for
            // the call
};

// Rows [top, bottom) of some pixels, all inside them, and whose they are.
struct PixelRows {
    const uint32_t* pixels = nullptr;  // pixel (0, 0); pixel (x, y) is pixels[x + y * stride]
    ptrdiff_t stride = 0;
    int32_t width = 0;
    int32_t top = 0, bottom = 0;
    PixelOwner owner = PixelOwner::Layer;
};

inline PixelRows rowsOf(const Surface& surface, int32_t top, int32_t bottom, PixelOwner owner) {
    return PixelRows{surface.pixels, surface.stride, surface.width, top, bottom, owner};
}

// What a drawing call touches, as the rule sees it. It is run for its rows [top, bottom), rows of
// layers `width` pixels wide: each band runs it on the rows the band holds. It writes `target`
// (and reads the rows it writes); it may read `source` besides: with `sourceAtOwnRows`, source row
// y only while drawing its row y, otherwise any of the source's rows on any band. Text reads
// glyphs besides, which no call writes.
struct DrawingCall {
    int32_t top, bottom, width;
    PixelRows target;
    PixelRows source{};  // no rows: it reads nothing besides its target
    bool sourceAtOwnRows = false;
    bool endsRecording = false;  // the recording runs before the call returns (drawEndingRecording)
    // Where a call writes a short run of each row, as a glyph's draw does: the target's columns
    // [runLeft, runRight), whose rows the recording's run asks the processor for a few calls ahead.
    int32_t runLeft = 0, runRight = 0;
};

// A call that draws rows [top, bottom) of `target`, whose pixels are `owner`'s, and reads `source`
// besides at any of its rows.
inline DrawingCall drawingInto(const Surface& target, PixelOwner owner, int32_t top, int32_t bottom,
                               PixelRows source = {}) {
    return DrawingCall{top, bottom, target.width, rowsOf(target, top, bottom, owner), source};
}

// The rule: a call may be recorded when all it touches keeps its pixels until the recording runs
// (nothing lent, unless the call ends the recording), it writes nothing that recorded calls read at
// any row (an image's pixels), and of what recorded calls write (a layer) it reads only its own rows.
bool mayRecord(const DrawingCall& call);

// Applies a recorded call to those of its rows that lie in [top, bottom): one band's.
using DeferredRun = void (*)(const void* arguments, int32_t top, int32_t bottom);

// Records `call` when the rule allows it and drawing is banded; its arguments are copied. False,
// and nothing recorded, otherwise: the recording has then run, and the caller draws at once.
bool deferDrawingCall(DeferredRun run, const void* arguments, size_t size, const DrawingCall& call);

// Draws a call now, after what was recorded, or records it to be drawn band by band.
template <typename Arguments, void (*Run)(const Arguments&, int32_t, int32_t)>
void drawOrDefer(const Arguments& arguments, const DrawingCall& call) {
    static_assert(std::is_trivially_copyable_v<Arguments> && sizeof(Arguments) <= maxDeferredArgumentBytes);
    if (call.top >= call.bottom) return;
    DeferredRun run = [](const void* recorded, int32_t from, int32_t to) {
        Run(*static_cast<const Arguments*>(recorded), from, to);
    };
    if (!deferDrawingCall(run, &arguments, sizeof arguments, call)) Run(arguments, call.top, call.bottom);
}

// Runs every recorded call, band by band, and empties the recording.
void flushDeferredDrawing();

// Draws a call as the last of the recording, on each band after the recorded calls, and runs the
// recording: so it may draw into pixels lent for the call alone, as the present onto a window does.
template <typename Arguments, void (*Run)(const Arguments&, int32_t, int32_t)>
void drawEndingRecording(const Arguments& arguments, DrawingCall call) {
    call.endsRecording = true;
    drawOrDefer<Arguments, Run>(arguments, call);
    flushDeferredDrawing();
}

// Stepwise drawing runs each call as it is made (after running what was recorded); the default
// is banded. For the tests, the benchmarks and the frame tool, which compare the two.
void setStepwiseDrawing(bool stepwise);

// The rows of a band for layers `width` pixels wide, so that a band of each layer a frame
// touches stays in the processor's cache; at least 8.
int32_t bandRowsFor(int32_t width);

// Makes every band `rows` rows high, whatever the width; 0 gives back the choice by width. For
// the tests, which put band edges everywhere.
void setBandRows(int32_t rows);
