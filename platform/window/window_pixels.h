#pragma once
// What the GDI device context of a window needs from the window library: the client area's
// pixels to draw into, and a way to put them on the screen; and what a DIB section needs, memory
// that the display reads where it lies. Each window back-end implements it.
#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/win32/win32.h"

// Fills `surface` with the client area of `window` at its current size; false when the handle
// is not an open window of this library.
bool lockWindowPixels(HWND window, Surface* surface);

// Shows what was drawn since lockWindowPixels.
void unlockWindowPixels(HWND window);

// Pixels of `width` × `height` that the display enlarges onto the window's client area, so that
// the frame crosses to the display at its own size: draw the frame into `frame`, then
// unlockEnlargedWindowPixels shows it enlarged to the rectangle `to` with nearest sampling at
// pixel centres (as StretchBlt samples). False, and nothing done, unless `to` is the whole client
// area and the display can enlarge (X RENDER); the caller then resamples into the pixels of
// lockWindowPixels.
bool lockEnlargedWindowPixels(HWND window, int32_t width, int32_t height, PixelRect to, Surface* frame);
void unlockEnlargedWindowPixels(HWND window);

// Memory for a DIB section of `width` × `height` 32-bit pixels, rows `width` pixels apart, that
// the display reads where it lies (MIT-SHM on X11), so that a frame drawn there is shown without
// a copy. All zero; it stays where it is until freeSharedPixels. Null where the window library
// has none to give (no display that shares memory, no window open): the DIB section then lives in
// ordinary memory.
void* allocateSharedPixels(int32_t width, int32_t height);
void freeSharedPixels(void* pixels);

// A whole frame that lies in memory from allocateSharedPixels (`frame` starts there, rows `width`
// pixels apart), shown from that memory itself onto the rectangle `to`: as it is, or enlarged by
// whole factors with nearest sampling at pixel centres (as StretchBlt samples). False, and nothing
// done, unless `to` is the whole client area and the display can show the frame so; the caller
// then copies it into the pixels of lockWindowPixels or lockEnlargedWindowPixels. After a true,
// finish drawing the frame, then unlockSharedFrame shows it and waits until the display is done
// with it, since the frame is drawn again.
bool lockSharedFrame(HWND window, const Surface& frame, PixelRect to);
void unlockSharedFrame(HWND window);
