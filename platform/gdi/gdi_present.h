#pragma once
// The present: a frame copied from a layer onto a window, by BitBlt or StretchBlt from a memory
// device context onto a window's (gdi_present.cpp says which ways it takes, in order). The window
// back-end gives it the window's pixels and what its display can do (platform/window/window_pixels.h).
#include "platform/gdi/gdi_blit.h"
#include "platform/gdi/gdi_internal.h"

// Puts the copy `c` (its destination and source surfaces still to be filled) from the layer of
// `source` onto `window`, after running what was recorded. False when the layer or the window has
// no pixels to copy.
bool presentFrame(CopyCall c, DeviceContext* source, HWND window);
