#pragma once
// The rain session: what every way into the rain needs around the rain itself (app/rain.h), in
// one order: GDI+ started, the glyph metrics, the sizes, the rain built in a window, built anew
// when the window changes size, released, and GDI+ shut down. The demo calls the steps at the
// places its start-up and shutdown give them; every other door (the screensaver, the frame
// tool's and the tests' fixtures, the benchmarks) opens a whole session, runs it and closes it.
#include <cstdint>

#include "platform/win32/win32.h"
#include "render/render_sizes.h"

// --- the steps, for the demo's own order --------------------------------------------------------

// Starts GDI+ (version 1; no debug callback, its background thread and codecs as they come).
// False when it does not start: nothing can be drawn then.
bool startRainGraphics();

// The sizes the next build draws at: the window's client area and the layers.
void setRainSizes(ScreenSize window, LayerSize render);

// Shuts GDI+ down; every graphics object is released before.
void endRainGraphics();

// --- the whole session, for every other door ----------------------------------------------------

// The layers for a client area of `client` at `scale` screen pixels per layer pixel: the size
// divided by the scale, rounded down, but at least one glyph cell plus one pixel each way (so a
// 1 × 1 window still has a rain to shrink into it) and at most what a layer size holds.
LayerSize rainLayerSize(ScreenSize client, int32_t scale, uint16_t cellWidth, uint16_t cellHeight);

// GDI+ started, the glyph metrics set, and the rain built in `window` for its client area
// `client`, at layers `scale` times smaller. `window` is an open window, or null for a tool that
// only draws and never presents. False, with nothing made, when GDI+ does not start.
bool openRainSession(HWND window, ScreenSize client, int32_t scale);

// The rain made anew in the session's window for its new client area, at the session's scale;
// the label keeps its text.
void resizeRainSession(ScreenSize client);

// Frames at 30 a second until a key is polled, made anew within a frame whenever the window's
// client area changes size. The label shows the frame rate when `labelShown`, else nothing.
void runRainSession(bool labelShown);

// The rain released, GDI+ shut down and the rain's tables freed.
void closeRainSession();

// The whole run of a door that draws into the open window until a key: the session opened at the
// window's client area and `scale`, run, `beforeClose` called when given (a door's music stops
// before the rain is released), closed, and the process ended with status 0.
[[noreturn]] void runRainSessionInWindow(int32_t scale, bool labelShown, void (*beforeClose)());
