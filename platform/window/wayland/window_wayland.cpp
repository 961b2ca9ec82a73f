// The window library on Wayland: a window of its own (an xdg-shell toplevel, in a window or over
// a whole output; of one size with windowNoSwitching, as the demo's, else resizable, as the
// screensaver's), or a surface on every output in one of the desktop's layers (layer-shell).
// Every frame is shown from its own memory (wayland_pixels.h) and enlarged by the compositor
// through the viewporter, so a frame of the layers' size crosses to the compositor without a copy.
// A surface takes a new frame once the compositor has asked for it (a frame callback).
//
// Keys are read through the keyboard's keymap: what a key types as its character, Return and
// Escape included, any other as an extended key of its scan code.
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/window/wayland/wayland_display.h"
#include "platform/window/wayland/wayland_pixels.h"
#include "platform/window/wayland/wayland_protocols.h"
#include "platform/window/wayland/window_wayland.h"
#include "platform/window/window_common.h"

namespace {

struct WaylandSurface {
    wl_surface* surface = nullptr;
    wp_viewport* viewport = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    xdg_surface* xdgSurface = nullptr;
    xdg_toplevel* toplevel = nullptr;
    WaylandOutput* output = nullptr;   // the output a layer surface covers
    int32_t width = 0, height = 0;     // in the desktop's units, as the compositor configured it
    bool configured = false;           // a window's first configure came: it may take buffers
    bool resizable = false;            // a window that takes the sizes the compositor gives
    bool closed = false;               // its output went, or the compositor closed it
    bool closeReported = false;        // left out of a listing already: freed at the next
    wl_callback* frameCallback = nullptr;  // the compositor has not yet asked for the next frame
    WaylandPixels* clientPixels = nullptr;  // the client area's pixels, when a frame is copied there
};

enum class Kind : uint8_t { None, Window, Layers };

struct WaylandWindows {
    Kind kind = Kind::None;
    WindowLayer layer = WindowLayer::Background;
    std::vector<WaylandSurface*> surfaces;
    uint32_t outputsSeen = ~0u;  // the display's count of output changes when last followed
    // The seat's counts as last looked at.
    uint32_t buttonsSeen = 0, movesSeen = 0;
    double shownAt = 0;  // when the first frame was shown; 0 before
    WaylandPixels* readied = nullptr;  // by lockSharedFrame, for showSharedFrame
    bool pointerHidden = false;
    uint32_t pointerHiddenAt = 0;  // the serial of the entry it was hidden at
};

WaylandWindows& state() {
    static WaylandWindows instance;
    return instance;
}

WaylandSurface* surfaceOf(HWND window) {
    for (WaylandSurface* s : state().surfaces)
        if (reinterpret_cast<HWND>(s) == window && !s->closed) return s;
    return nullptr;
}

// --- a surface's lifetime ---

void frameDone(void* data, wl_callback* callback, uint32_t) {
    auto* s = static_cast<WaylandSurface*>(data);
    wl_callback_destroy(callback);
    s->frameCallback = nullptr;
}
const wl_callback_listener frameListener{frameDone};

// Destroys what the compositor holds for the surface; the record stays until it is freed.
void closeSurface(WaylandSurface* s) {
    if (s->closed) return;
    s->closed = true;
    s->output = nullptr;  // a closed surface covers no output, whether or not the output stays
    if (s->frameCallback) wl_callback_destroy(s->frameCallback);
    s->frameCallback = nullptr;
    if (s->viewport) wp_viewport_destroy(s->viewport);
    if (s->layer) zwlr_layer_surface_v1_destroy(s->layer);
    if (s->toplevel) xdg_toplevel_destroy(s->toplevel);
    if (s->xdgSurface) xdg_surface_destroy(s->xdgSurface);
    if (s->surface) wl_surface_destroy(s->surface);
    freeWaylandPixels(s->clientPixels);
    s->clientPixels = nullptr;
    s->viewport = nullptr;
    s->layer = nullptr;
    s->toplevel = nullptr;
    s->xdgSurface = nullptr;
    s->surface = nullptr;
}

void freeSurface(WaylandSurface* s) {
    closeSurface(s);
    auto& all = state().surfaces;
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
    delete s;
}

WaylandSurface* newSurface() {
    WaylandDisplay& w = waylandDisplay();
    auto* s = new WaylandSurface;
    s->surface = wl_compositor_create_surface(w.compositor);
    if (w.viewporter) s->viewport = wp_viewporter_get_viewport(w.viewporter, s->surface);
    state().surfaces.push_back(s);
    return s;
}

// --- layer surfaces ---

void layerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height) {
    auto* s = static_cast<WaylandSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    s->width = int32_t(std::min<uint32_t>(width, INT16_MAX));
    s->height = int32_t(std::min<uint32_t>(height, INT16_MAX));
}
void layerClosed(void* data, zwlr_layer_surface_v1*) { closeSurface(static_cast<WaylandSurface*>(data)); }
const zwlr_layer_surface_v1_listener layerListener{layerConfigure, layerClosed};

void openLayerSurface(WaylandOutput* output) {
    WaylandWindows& st = state();
    WaylandSurface* s = newSurface();
    s->output = output;
    const bool overlay = st.layer == WindowLayer::Overlay;
    s->layer = zwlr_layer_shell_v1_get_layer_surface(
        waylandDisplay().layerShell, s->surface, output->output,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
        overlay ? "deluge-overlay" : "deluge-wallpaper");
    zwlr_layer_surface_v1_add_listener(s->layer, &layerListener, s);
    // The whole output, panels' zones included; the compositor gives the size.
    zwlr_layer_surface_v1_set_anchor(s->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                   ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(s->layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(s->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, overlay ? 1 : 0);
    if (!overlay) {
        // A wallpaper takes no pointer input: clicks reach the desktop below.
        wl_region* none = wl_compositor_create_region(waylandDisplay().compositor);
        wl_surface_set_input_region(s->surface, none);
        wl_region_destroy(none);
    }
    wl_surface_commit(s->surface);
}

// A surface for every output described and not removed; an output removed takes its surface.
void followOutputs() {
    WaylandWindows& st = state();
    WaylandDisplay& w = waylandDisplay();
    if (st.kind != Kind::Layers || st.outputsSeen == w.outputsChanged) return;
    st.outputsSeen = w.outputsChanged;
    std::vector<WaylandOutput*> removed;
    for (WaylandOutput* output : w.outputs) {
        WaylandSurface* covering = nullptr;
        for (WaylandSurface* s : st.surfaces)
            if (s->output == output) covering = s;
        if (output->removed) {
            if (covering) closeSurface(covering);
            removed.push_back(output);
        } else if (output->described && !covering) {
            openLayerSurface(output);
        }
    }
    for (WaylandOutput* output : removed) waylandForgetOutput(output);
}

// --- the window of its own ---

void toplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    // A window of one size keeps the size it was opened at; a full-screen one takes the output's,
    // a resizable one what the compositor gives it.
    auto* s = static_cast<WaylandSurface*>(data);
    if (width > 0 && height > 0 && s->toplevel && (s->output || s->resizable)) {
        s->width = width;
        s->height = height;
    }
}
void toplevelClose(void*, xdg_toplevel*) { pushWindowKey(extendedKey(windowCloseKeyCode)); }
const xdg_toplevel_listener toplevelListener = [] {
    xdg_toplevel_listener l{};
    l.configure = toplevelConfigure;
    l.close = toplevelClose;
    return l;
}();

void xdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<WaylandSurface*>(data)->configured = true;
}
const xdg_surface_listener xdgSurfaceListener{xdgConfigure};

// --- input ---

// A key as the window library gives it: what it types where that is one ASCII character (Return
// and Escape included), else its scan code.
WindowKey keyOf(const WaylandKey& key) {
    if (key.symbol == XKB_KEY_Return || key.symbol == XKB_KEY_KP_Enter) return characterKey('\r');
    if (key.symbol == XKB_KEY_Escape) return characterKey(27);
    if (key.character >= 0x20 && key.character < 0x7F) return characterKey(char(key.character));
    return extendedKey(char(key.code & 0x7F));
}

// What the seat did since the last look, as keys: in a window of its own its keys; over the
// overlay's surfaces any key, button or move after the pointer has settled ends the run.
void takeInput() {
    WaylandWindows& st = state();
    WaylandInput& in = waylandDisplay().input;
    const bool overlay = st.kind == Kind::Layers && st.layer == WindowLayer::Overlay;
    const bool settled = st.shownAt > 0 && windowTimer() - st.shownAt >= 0.5;
    const bool keys = !in.keys.empty(), buttons = in.buttonsPressed != st.buttonsSeen,
               moves = in.pointerMoves != st.movesSeen;
    st.buttonsSeen = in.buttonsPressed;
    st.movesSeen = in.pointerMoves;
    WaylandDisplay& w = waylandDisplay();
    if (st.pointerHidden && w.pointer && in.pointerFocus && in.pointerEnterSerial != st.pointerHiddenAt) {
        wl_pointer_set_cursor(w.pointer, in.pointerEnterSerial, nullptr, 0, 0);
        st.pointerHiddenAt = in.pointerEnterSerial;
    }
    if (st.kind == Kind::Window) {
        for (const WaylandKey& key : in.keys) pushWindowKey(keyOf(key));
    } else if (overlay && (keys || buttons || (moves && settled))) {
        pushWindowKey(extendedKey(windowCloseKeyCode));
    }
    in.keys.clear();
}

void pumpWaylandEvents() {
    if (!waylandConnected()) return;
    waylandDispatch(0);
    followOutputs();
    takeInput();
}

void connectOrEnd() {
    const char* why = nullptr;
    if (!waylandConnect(&why)) endWithoutDisplay(why);
}

// --- the library ---

void waylandDesktopSize(int32_t* width, int32_t* height) {
    const char* why = nullptr;
    int32_t w = 0, h = 0;
    if (waylandConnect(&why))
        for (WaylandOutput* output : waylandDisplay().outputs)
            if (output->described && !output->removed) {
                w = output->modeWidth / output->scale;
                h = output->modeHeight / output->scale;
                break;
            }
    if (width) *width = w;
    if (height) *height = h;
}

bool openWindow(int32_t width, int32_t height, int32_t, int32_t, uint32_t modeFlags, int32_t) {
    WaylandWindows& st = state();
    if (st.kind != Kind::None) return false;
    connectOrEnd();
    endIfEmpty(width, height);
    WaylandDisplay& w = waylandDisplay();
    if (!w.wmBase) endWithoutDisplay("the compositor offers no xdg_wm_base for windows");
    catchTerminationSignals();
    WaylandSurface* s = newSurface();
    s->width = width;
    s->height = height;
    s->xdgSurface = xdg_wm_base_get_xdg_surface(w.wmBase, s->surface);
    xdg_surface_add_listener(s->xdgSurface, &xdgSurfaceListener, s);
    s->toplevel = xdg_surface_get_toplevel(s->xdgSurface);
    xdg_toplevel_add_listener(s->toplevel, &toplevelListener, s);
    xdg_toplevel_set_app_id(s->toplevel, DELUGE_WINDOW_CLASS);
    if (modeFlags & windowFullScreen) {
        for (WaylandOutput* output : w.outputs)
            if (!s->output && output->described && !output->removed) s->output = output;
        xdg_toplevel_set_fullscreen(s->toplevel, s->output ? s->output->output : nullptr);
    } else if (modeFlags & windowNoSwitching) {
        // A window of one size: tiling compositors float it at that size.
        xdg_toplevel_set_min_size(s->toplevel, width, height);
        xdg_toplevel_set_max_size(s->toplevel, width, height);
    } else {
        s->resizable = true;
    }
    st.kind = Kind::Window;
    wl_surface_commit(s->surface);
    // A window takes no buffer before the compositor has configured it.
    while (!s->configured) waylandDispatch(-1);
    return true;
}

void setWindowTitle(const char* title) {
    for (WaylandSurface* s : state().surfaces)
        if (s->toplevel) xdg_toplevel_set_title(s->toplevel, title ? title : "");
}

bool attachWindow(uint64_t) { return false; }

WaylandSurface* firstOpen() {
    for (WaylandSurface* s : state().surfaces)
        if (!s->closed) return s;
    return nullptr;
}

void windowClientArea(int32_t* width, int32_t* height) {
    WaylandSurface* s = firstOpen();
    if (width) *width = s ? s->width : 0;
    if (height) *height = s ? s->height : 0;
}

HWND firstSurfaceHandle() { return reinterpret_cast<HWND>(firstOpen()); }

// Wayland lets no client move or confine the pointer; it may only hide it over its surfaces.
void hidePointer(int32_t, int32_t, int32_t visibility, int32_t) { state().pointerHidden = visibility == 0; }

void endWayland(int32_t status) {
    WaylandWindows& st = state();
    while (!st.surfaces.empty()) freeSurface(st.surfaces.back());
    freeAllWaylandPixels();
    waylandDisconnect();
    st.kind = Kind::None;
    exitReportingObjects(status);
}

bool openLayerSurfaces(WindowLayer layer, const char** why) {
    WaylandWindows& st = state();
    if (st.kind != Kind::None) {
        *why = "a window is open already";
        return false;
    }
    if (!waylandConnect(why)) return false;
    if (!waylandDisplay().layerShell) {
        *why = "the compositor offers no layer-shell (zwlr_layer_shell_v1 2 or later)";
        return false;
    }
    catchTerminationSignals();
    st.kind = Kind::Layers;
    st.layer = layer;
    // A screensaver's cover hides the pointer over it.
    st.pointerHidden = layer == WindowLayer::Overlay;
    WaylandInput& in = waylandDisplay().input;
    in.keys.clear();
    st.buttonsSeen = in.buttonsPressed;
    st.movesSeen = in.pointerMoves;
    followOutputs();
    waylandFlush();
    return true;
}

int32_t listLayerSurfaces(HWND* surfaces, int32_t capacity) {
    WaylandWindows& st = state();
    std::vector<WaylandSurface*> gone;
    int32_t count = 0;
    for (WaylandSurface* s : st.surfaces) {
        if (s->closed) {
            if (s->closeReported) gone.push_back(s);
            s->closeReported = true;
            continue;
        }
        if (count < capacity) surfaces[count] = reinterpret_cast<HWND>(s);
        ++count;
    }
    for (WaylandSurface* s : gone) freeSurface(s);
    return count;
}

void sizeOfSurface(HWND surface, int32_t* width, int32_t* height) {
    WaylandSurface* s = surfaceOf(surface);
    if (width) *width = s ? s->width : 0;
    if (height) *height = s ? s->height : 0;
}

bool surfaceTakesFrame(HWND surface) {
    WaylandSurface* s = surfaceOf(surface);
    return s && s->width > 0 && s->height > 0 && !s->frameCallback;
}

void waitForCompositor(int32_t milliseconds) {
    if (!waylandConnected()) return;
    waylandDispatch(milliseconds);
    followOutputs();
    takeInput();
}

// --- pixels ---

PixelRect surfaceArea(HWND window) {
    WaylandSurface* s = surfaceOf(window);
    return PixelRect{0, 0, s ? s->width : 0, s ? s->height : 0};
}

// Attaches `pixels` to the surface, shown over its whole size, and asks for the next frame.
void show(WaylandSurface* s, WaylandPixels* pixels) {
    wl_surface_attach(s->surface, pixels->buffer, 0, 0);
    if (s->viewport) {
        const bool enlarged = pixels->width != s->width || pixels->height != s->height;
        wp_viewport_set_destination(s->viewport, enlarged ? s->width : -1, enlarged ? s->height : -1);
    }
    wl_surface_damage_buffer(s->surface, 0, 0, pixels->width, pixels->height);
    if (!s->frameCallback) {
        s->frameCallback = wl_surface_frame(s->surface);
        wl_callback_add_listener(s->frameCallback, &frameListener, s);
    }
    wl_surface_commit(s->surface);
    waylandFlush();
    if (state().shownAt == 0) state().shownAt = windowTimer();
}

bool lockSurfacePixels(HWND window, Surface* surface) {
    WaylandSurface* s = surfaceOf(window);
    if (!s || s->width <= 0 || s->height <= 0) return false;
    WaylandPixels* p = s->clientPixels;
    if (!p || p->width != s->width || p->height != s->height) {
        freeWaylandPixels(p);
        p = s->clientPixels = allocateWaylandPixels(waylandDisplay().shm, s->width, s->height);
        if (!p) return false;
    }
    *surface = Surface{p->pixels, p->width, p->height, p->width};
    return true;
}

void showSurfacePixels(HWND window) {
    WaylandSurface* s = surfaceOf(window);
    if (s && s->clientPixels) show(s, s->clientPixels);
}

void* allocateSharedPixels(int32_t width, int32_t height) {
    if (!waylandConnected()) return nullptr;
    WaylandPixels* p = allocateWaylandPixels(waylandDisplay().shm, width, height);
    return p ? p->pixels : nullptr;
}

void freeSharedPixels(void* pixels) { freeWaylandPixels(waylandPixelsAt(pixels)); }

bool lockSharedFrame(HWND window, const Surface& frame, DisplayFrame* into) {
    WaylandWindows& st = state();
    st.readied = nullptr;
    WaylandSurface* s = surfaceOf(window);
    if (!s || s->width <= 0 || s->height <= 0) return false;
    WaylandPixels* p = waylandPixelsOf(frame.pixels, frame.width, frame.height, frame.stride);
    // Enlarged by the compositor only through the viewporter, and only by whole factors, as
    // StretchBlt would enlarge it.
    const bool sameSize = frame.width == s->width && frame.height == s->height;
    const bool wholeFactors = s->viewport && s->width % frame.width == 0 && s->height % frame.height == 0 &&
                              s->width / frame.width == s->height / frame.height;
    if (!p || !(sameSize || wholeFactors)) return false;
    st.readied = p;
    *into = DisplayFrame{frame, ChannelOrder::Bgrx};
    return true;
}

void showSharedFrame(HWND window) {
    WaylandWindows& st = state();
    WaylandSurface* s = surfaceOf(window);
    if (s && st.readied) show(s, st.readied);
    st.readied = nullptr;
}

}  // namespace

const WindowBackend waylandWindowBackend{
    .name = "wayland",
    .pumpEvents = pumpWaylandEvents,
    .desktopSize = waylandDesktopSize,
    .open = openWindow,
    .setTitle = setWindowTitle,
    .attach = attachWindow,
    .clientSize = windowClientArea,
    .nativeHandle = firstSurfaceHandle,
    .setMousePointer = hidePointer,
    .end = endWayland,
    .openLayers = openLayerSurfaces,
    .layerSurfaces = listLayerSurfaces,
    .surfaceSize = sizeOfSurface,
    .surfaceReady = surfaceTakesFrame,
    .waitForSurfaces = waitForCompositor,
    .clientAreaOf = surfaceArea,
    .lockWindowPixels = lockSurfacePixels,
    .unlockWindowPixels = showSurfacePixels,
    .allocateDisplayPixels = allocateSharedPixels,
    .freeDisplayPixels = freeSharedPixels,
    .lockDisplayFrame = lockSharedFrame,
    .unlockDisplayFrame = showSharedFrame,
};
