#pragma once
// What a window back-end gives GDI's present (platform/gdi/gdi_present.h), which puts frames on its
// window: the client area's pixels, which the CPU copies a frame into, and, where the display can
// take a frame whole, memory that it reads where it lies and the frame handed over at its own
// size. Each back-end defines these functions; a back-end whose display lacks a way declines it
// (a null, a false), and the present takes the next way.
#include <cstdint>

#include "platform/gdi/surface.h"
#include "platform/win32/win32.h"

// The client area of `window` as it is now, from (0, 0); empty when `window` is not the back-end's
// open window, or that window is gone.
PixelRect clientAreaOf(HWND window);

// The client area's pixels, in a DIB section's channel order, to draw into; unlockWindowPixels
// shows what was drawn. False when `window` is not open.
bool lockWindowPixels(HWND window, Surface* pixels);
void unlockWindowPixels(HWND window);

// Memory for `width` × `height` 32-bit pixels, rows `width` pixels apart, all zero, that the display
// reads where it lies (MIT-SHM on X11), so that a frame drawn there is shown without a copy. It
// stays where it is until freeDisplayPixels. Null where the display has none to give: the frame
// then lives in ordinary memory.
void* allocateDisplayPixels(int32_t width, int32_t height);
void freeDisplayPixels(void* pixels);

// Where the display takes a frame at its own size.
struct DisplayFrame {
    Surface pixels;                           // the frame's own memory, or where to copy the frame
    ChannelOrder order = ChannelOrder::Bgrx;  // the channel order that a copy writes
};

// A frame, `frame.width` × `frame.height`, shown by the display on the whole client area of
// `window`: as it is, or enlarged by whole factors with nearest sampling at pixel centres (as
// StretchBlt samples). When `frame` is the whole of some memory from allocateDisplayPixels and the
// display can show it from there, `into->pixels` is `frame`: finish drawing the frame. Otherwise,
// where the display enlarges frames itself, `into` is where to copy the frame, in the display's
// channel order. False, and nothing done, when the display can do neither: the CPU then copies the
// frame into the client area's pixels. After a true, unlockDisplayFrame shows the frame and waits
// until the display is done with it, since the frame is drawn again.
bool lockDisplayFrame(HWND window, const Surface& frame, DisplayFrame* into);
void unlockDisplayFrame(HWND window);
