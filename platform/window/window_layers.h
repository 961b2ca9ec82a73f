#pragma once
// The desktop's layers: a surface on every output at once, behind every window (the wallpaper)
// or above them all (a screensaver's cover), as Wayland compositors with layer-shell offer them.
// The surfaces follow the outputs: one added while they are open gets a surface of its own, one
// removed takes its surface with it. Each surface takes a frame only when the compositor has
// shown the last one and asks for the next (a covered or switched-off output asks for none), so
// a program that draws only then draws nothing where nothing is seen.
//
// Where the display offers no such layers (X11, a compositor without layer-shell) opening them
// fails with a reason and nothing else is done.
#include <cstdint>

#include "platform/win32/win32.h"

enum class WindowLayer : uint8_t {
    Background,  // behind every window, taking no input
    Overlay,     // above every window, with the keyboard and without the pointer shown; a key, a
                 // button or a pointer move (from half a second after the first frame shows, as
                 // the pointer settles) puts the close key into the keyboard buffer
};

// Opens the layer's surfaces. False, with `why` (a sentence without its full stop), when the
// display has no such layers or cannot be reached; also while a window is open.
bool windowOpenLayers(WindowLayer layer, const char** why);

// The surfaces open now, in the outputs' order, at most `capacity` of them into `surfaces`;
// returns how many there are. A surface missing from the list is gone: whatever refers to it
// must be released before the next call, which frees it.
int32_t windowLayerSurfaces(HWND* surfaces, int32_t capacity);

// The surface's size in the desktop's units; 0 × 0 before the compositor has given it one.
void windowSurfaceSize(HWND surface, int32_t* width, int32_t* height);

// Whether the surface takes a frame now: it has a size, and the compositor has asked for a frame
// since the last one presented on it.
bool windowSurfaceReady(HWND surface);

// Waits until the compositor sends something (a surface ready, an output added or removed, a
// key), a termination signal comes, or `milliseconds` pass; negative: no time limit.
void windowWaitForSurfaces(int32_t milliseconds);
