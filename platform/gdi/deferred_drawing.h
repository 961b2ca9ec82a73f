#pragma once
// Drawing onto memory device contexts is recorded and run later, band by band: every recorded
// call is applied to one band of rows before the next band is touched, so that the layers of a
// frame cross memory once instead of once a call. Each call reads and writes the same rows of
// the bands it touches, so the result is bit for bit that of running every call as it is made,
// which stays as a switch (stepwise drawing) for the tests and the benchmarks.
//
// The recording runs wherever the pixels are needed: GdiFlush and GdipFlush, any call that
// cannot be recorded (it runs the recording, then itself), the present onto a window, and a
// device context, graphics context, bitmap, image or font given back. A program or test that
// reads a DIB section's memory directly calls GdiFlush first, as on Windows.
#include <cstddef>
#include <cstdint>
#include <type_traits>

// The most recorded calls held at once; the recording runs when it is full.
constexpr int32_t maxDeferredCalls = 4096;
// The largest arguments a recorded call keeps.
constexpr size_t maxDeferredArgumentBytes = 192;

// Applies a recorded call to the rows [top, bottom) of its target.
using DeferredRun = void (*)(const void* arguments, int32_t top, int32_t bottom);

// Records a call whose target rows are [top, bottom) (non-empty), `width` pixels wide; its
// arguments are copied. False, and nothing recorded, when drawing is stepwise: the caller then
// draws at once.
bool deferDrawingCall(DeferredRun run, const void* arguments, size_t size, int32_t top, int32_t bottom,
                      int32_t width);

// Draws a call's rows [top, bottom) now, or records it to be drawn band by band.
template <typename Arguments, void (*Run)(const Arguments&, int32_t, int32_t)>
void drawOrDefer(const Arguments& arguments, int32_t top, int32_t bottom, int32_t width) {
    static_assert(std::is_trivially_copyable_v<Arguments> && sizeof(Arguments) <= maxDeferredArgumentBytes);
    if (top >= bottom) return;
    DeferredRun run = [](const void* recorded, int32_t from, int32_t to) {
        Run(*static_cast<const Arguments*>(recorded), from, to);
    };
    if (!deferDrawingCall(run, &arguments, sizeof arguments, top, bottom, width)) Run(arguments, top, bottom);
}

// Runs every recorded call, band by band, and empties the recording.
void flushDeferredDrawing();

// Stepwise drawing runs each call as it is made (after running what was recorded); the default
// is banded. For the tests and the benchmarks, which compare the two.
void setStepwiseDrawing(bool stepwise);

// The rows of a band for layers `width` pixels wide, so that a band of each layer a frame
// touches stays in the processor's cache; at least 8.
int32_t bandRowsFor(int32_t width);

// Makes every band `rows` rows high, whatever the width; 0 gives back the choice by width. For
// the tests, which put band edges everywhere.
void setBandRows(int32_t rows);
