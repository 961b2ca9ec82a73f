#pragma once
// A window back-end as a table, for a program that runs on more than one display system: on
// Linux the demo and the screensaver speak X11 or Wayland, and the chooser (window_choice.cpp)
// defines the window library (window.h, window_layers.h, window_pixels.h) once over the back-end
// it picks; the real clock and sleep (window_clock.cpp) serve them all. A back-end alone in its
// program (Win32's, the page's, the offscreen one) defines the library itself instead.
#include <cstdint>

#include "platform/window/window.h"
#include "platform/window/window_layers.h"
#include "platform/window/window_pixels.h"

struct WindowBackend {
    const char* name;
    // window_common.h
    void (*pumpEvents)();
    // window.h
    void (*desktopSize)(int32_t* width, int32_t* height);
    bool (*open)(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages, uint32_t modeFlags,
                 int32_t refreshRate);
    void (*setTitle)(const char* title);
    bool (*attach)(uint64_t id);
    void (*clientSize)(int32_t* width, int32_t* height);
    HWND (*nativeHandle)();
    void (*setMousePointer)(int32_t x, int32_t y, int32_t visibility, int32_t clipping);
    void (*end)(int32_t status);  // never returns
    // window_layers.h; null where the display has no layers
    bool (*openLayers)(WindowLayer layer, const char** why) = nullptr;
    int32_t (*layerSurfaces)(HWND* surfaces, int32_t capacity) = nullptr;
    void (*surfaceSize)(HWND surface, int32_t* width, int32_t* height) = nullptr;
    bool (*surfaceReady)(HWND surface) = nullptr;
    void (*waitForSurfaces)(int32_t milliseconds) = nullptr;
    // window_pixels.h
    PixelRect (*clientAreaOf)(HWND window);
    bool (*lockWindowPixels)(HWND window, Surface* pixels);
    void (*unlockWindowPixels)(HWND window);
    void* (*allocateDisplayPixels)(int32_t width, int32_t height);
    void (*freeDisplayPixels)(void* pixels);
    bool (*lockDisplayFrame)(HWND window, const Surface& frame, DisplayFrame* into);
    void (*unlockDisplayFrame)(HWND window);
};

// The program's back-end for an X display: SDL's for the demo, Xlib's for the screensaver.
extern const WindowBackend xWindowBackend;

// Whether the chooser's display is Wayland's, chosen now if not yet: for the platform's other
// parts that speak to the display themselves (the demo's message boxes).
bool windowDisplayIsWayland();
