#pragma once
// What the GDI device context of a window needs from the window library: the client area's
// pixels to draw into, and a way to put them on the screen. Each window back-end implements it.
#include "platform/gdi/surface.h"
#include "platform/win32/win32.h"

// Fills `surface` with the client area of `window` at its current size; false when the handle
// is not an open window of this library.
bool lockWindowPixels(HWND window, Surface* surface);

// Shows what was drawn since lockWindowPixels.
void unlockWindowPixels(HWND window);

// Puts the rectangle `from` of `frame` on the window's client area, enlarged by the display to
// the rectangle `to` with nearest sampling at pixel centres (as StretchBlt samples), so that
// the frame crosses to the display at its own size. False, and nothing done, unless `to` is the
// whole client area and the display can enlarge (X RENDER); the caller then resamples into
// the pixels of lockWindowPixels.
bool presentEnlargedWindowPixels(HWND window, const Surface& frame, PixelRect from, PixelRect to);
