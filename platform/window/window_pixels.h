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

// Pixels of `width` × `height` that the display enlarges onto the window's client area, so that
// the frame crosses to the display at its own size: draw the frame into `frame`, then
// unlockEnlargedWindowPixels shows it enlarged to the rectangle `to` with nearest sampling at
// pixel centres (as StretchBlt samples). False, and nothing done, unless `to` is the whole client
// area and the display can enlarge (X RENDER); the caller then resamples into the pixels of
// lockWindowPixels.
bool lockEnlargedWindowPixels(HWND window, int32_t width, int32_t height, PixelRect to, Surface* frame);
void unlockEnlargedWindowPixels(HWND window);
