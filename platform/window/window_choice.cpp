// The window library of a Linux program, over the back-end of the display it runs on: Wayland's
// where WAYLAND_DISPLAY names a compositor that answers (or where no X display is named), else
// the program's X11 back-end. The first call that needs a display chooses, and the choice holds
// for the run; a window of another program is always an X window, and the desktop's layers are
// always Wayland's.
#include <cstdlib>

#include "platform/window/wayland/wayland_display.h"
#include "platform/window/wayland/window_wayland.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_common.h"

namespace {

const WindowBackend* chosen = nullptr;

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

const WindowBackend& choose(const WindowBackend& backend) {
    if (!chosen) chosen = &backend;
    return *chosen;
}

// The session's display.
const WindowBackend& backend() {
    if (chosen) return *chosen;
    const char* why = nullptr;
    const bool wayland = named("WAYLAND_DISPLAY") && (!named("DISPLAY") || waylandConnect(&why));
    return choose(wayland ? waylandWindowBackend : xWindowBackend);
}

}  // namespace

bool windowDisplayIsWayland() { return &backend() == &waylandWindowBackend; }

void pumpWindowEvents() {
    if (chosen) chosen->pumpEvents();
}

void windowDesktopSize(int32_t* width, int32_t* height) { backend().desktopSize(width, height); }

void windowSelectBackend(const char*) {
    // Each display system gives one kind of window here, which is what "GDI" asks for.
}

bool windowOpen(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages, uint32_t modeFlags,
                int32_t refreshRate) {
    return backend().open(width, height, bitsPerPixel, pages, modeFlags, refreshRate);
}

void windowSetTitle(const char* title) { backend().setTitle(title); }

bool windowAttach(uint64_t id) { return choose(xWindowBackend).attach(id); }

void windowClientSize(int32_t* width, int32_t* height) { backend().clientSize(width, height); }

HWND windowNativeHandle() { return chosen ? chosen->nativeHandle() : nullptr; }

void windowSetMousePointer(int32_t x, int32_t y, int32_t visibility, int32_t clipping) {
    backend().setMousePointer(x, y, visibility, clipping);
}

void windowEnd(int32_t status) {
    if (chosen) chosen->end(status);
    exitReportingObjects(status);
}

bool windowOpenLayers(WindowLayer layer, const char** why) {
    const WindowBackend& b = choose(waylandWindowBackend);
    if (!b.openLayers) {
        *why = "the display is X11's";
        return false;
    }
    return b.openLayers(layer, why);
}

int32_t windowLayerSurfaces(HWND* surfaces, int32_t capacity) {
    return chosen && chosen->layerSurfaces ? chosen->layerSurfaces(surfaces, capacity) : 0;
}

void windowSurfaceSize(HWND surface, int32_t* width, int32_t* height) {
    if (chosen && chosen->surfaceSize) return chosen->surfaceSize(surface, width, height);
    if (width) *width = 0;
    if (height) *height = 0;
}

bool windowSurfaceReady(HWND surface) { return chosen && chosen->surfaceReady && chosen->surfaceReady(surface); }

void windowWaitForSurfaces(int32_t milliseconds) {
    if (chosen && chosen->waitForSurfaces) chosen->waitForSurfaces(milliseconds);
}

PixelRect clientAreaOf(HWND window) { return chosen ? chosen->clientAreaOf(window) : PixelRect{}; }

bool lockWindowPixels(HWND window, Surface* pixels) { return chosen && chosen->lockWindowPixels(window, pixels); }

void unlockWindowPixels(HWND window) {
    if (chosen) chosen->unlockWindowPixels(window);
}

void* allocateDisplayPixels(int32_t width, int32_t height) {
    return chosen ? chosen->allocateDisplayPixels(width, height) : nullptr;
}

void freeDisplayPixels(void* pixels) {
    if (chosen) chosen->freeDisplayPixels(pixels);
}

bool lockDisplayFrame(HWND window, const Surface& frame, DisplayFrame* into) {
    return chosen && chosen->lockDisplayFrame(window, frame, into);
}

void unlockDisplayFrame(HWND window) {
    if (chosen) chosen->unlockDisplayFrame(window);
}
