// The window library on SDL2. Everything runs on the caller's thread: events are pumped in the
// key poll and the sleep, and the client area is SDL's window surface, which GDI draws into.
// When SDL's video driver is x11, the display's other ways, a frame shown from its own memory or
// enlarged by the X server, are the X11 presenter's (platform/window/x11/x11_presenter.h), which
// this back-end gives the X11 window under SDL's.
#include <SDL.h>
#include <SDL_syswm.h>
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window/window_backend.h"
#include "platform/window/window_common.h"
#include "platform/window/window_pixels.h"
#include "platform/window/x11/x11_presenter.h"

// The program's icon, a PNG file built into it (as a Windows program carries its icon).
extern const unsigned char windowIconPng[];
extern const size_t windowIconPng_size;

namespace {

struct SdlWindow {
    bool videoTried = false;
    bool videoReady = false;
    char videoError[256] = "";  // why the video subsystem did not start; later calls overwrite SDL's
    SDL_Window* window = nullptr;
    std::vector<uint32_t> staging;  // used only when the window surface is not 32-bit XRGB
    // The X11 window under SDL's, its visual and depth; SDL may make the X11 window anew.
    Window x11Window = 0;
    Visual* x11Visual = nullptr;
    int x11Depth = 0;
};

SdlWindow& state() {
    static SdlWindow instance;
    return instance;
}

// Whether `window` is the open window.
bool isOpenWindow(HWND window) {
    SdlWindow& s = state();
    return s.window && window == reinterpret_cast<HWND>(s.window);
}

// SDL's invisible video drivers count as a display only when the user asked for one.
bool invisibleDriverUnasked(const char* driver) {
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) return false;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return !asked || SDL_strcasecmp(asked, driver) != 0;
}

bool startVideo() {
    SdlWindow& s = state();
    if (s.videoTried) return s.videoReady;
    s.videoTried = true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The frame is drawn in software: a plain copy to the window is all it needs, where an
    // OpenGL texture in between would cost a software renderer's threads on a machine
    // without a graphics card.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The window's class names the program's menu entry; SDL reads it from the environment,
    // where a value the user set stays.
    setenv("SDL_VIDEO_X11_WMCLASS", DELUGE_WINDOW_CLASS, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_strlcpy(s.videoError, SDL_GetError(), sizeof s.videoError);
        return false;
    }
    if (invisibleDriverUnasked(SDL_GetCurrentVideoDriver())) {
        SDL_snprintf(s.videoError, sizeof s.videoError, "only the invisible '%s' video driver is available",
                     SDL_GetCurrentVideoDriver());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s.videoReady = true;
    return true;
}

int displayUnderPointer() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    SDL_Point point{x, y};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds)) return i;
    }
    return 0;
}

bool isXrgbSurface(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu;
}

WindowKey keyFor(const SDL_Keysym& key) {
    SDL_Keycode code = key.sym;
    bool character = (code >= 0x20 && code < 0x7F) || code == SDLK_RETURN || code == SDLK_ESCAPE ||
                     code == SDLK_BACKSPACE || code == SDLK_TAB;
    if (character) {
        char c = static_cast<char>(code);
        if ((key.mod & (KMOD_SHIFT | KMOD_CAPS)) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return characterKey(c);
    }
    return extendedKey(static_cast<char>(key.scancode & 0x7F));
}

// Gives the window the program's icon; a PNG that does not decode leaves the default one.
void setWindowIcon(SDL_Window* window) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return;
    std::vector<uint8_t> rgba;
    spng_ihdr header{};
    size_t size = 0;
    bool decoded = spng_set_png_buffer(ctx, windowIconPng, windowIconPng_size) == 0 &&
                   spng_get_ihdr(ctx, &header) == 0 && header.width <= 1024 && header.height <= 1024 &&
                   spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (decoded) {
        rgba.resize(size);
        decoded = spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0;
    }
    spng_ctx_free(ctx);
    if (!decoded) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), int(header.width), int(header.height), 32,
                                                           int(header.width * 4), SDL_PIXELFORMAT_RGBA32);
    if (!icon) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// SDL's events: keys, the close box, and a window uncovered, which is repainted.
void pumpSdlEvents() {
    SdlWindow& s = state();
    if (!s.window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) pushWindowKey(extendedKey(windowCloseKeyCode));
        else if (event.type == SDL_KEYDOWN) pushWindowKey(keyFor(event.key.keysym));
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            // The window surface holds the last frame only when it went through the surface.
            if (!x11RepaintFrame(s.x11Window)) SDL_UpdateWindowSurface(s.window);
        }
    }
}

void sdlDesktopSize(int32_t* width, int32_t* height) {
    SDL_DisplayMode mode{};
    bool known = startVideo() && SDL_GetDesktopDisplayMode(0, &mode) == 0;
    if (width) *width = known ? mode.w : 0;
    if (height) *height = known ? mode.h : 0;
}

// The demo draws only into windows of its own.
bool attachNothing(uint64_t) { return false; }

bool openSdlWindow(int32_t width, int32_t height, int32_t, int32_t, uint32_t modeFlags, int32_t refreshRate) {
    SdlWindow& s = state();
    if (s.window) return false;
    if (!startVideo()) endWithoutDisplay(s.videoError);
    endIfEmpty(width, height);
    int display = displayUnderPointer();
    // The window is never resizable, and this library never toggles between window and full
    // screen, so windowNoSwitching holds whether asked for or not.
    Uint32 flags = SDL_WINDOW_SHOWN;
    SDL_DisplayMode desktop{};
    bool fullScreen = modeFlags & windowFullScreen;
    bool sameAsDesktop = SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == width && desktop.h == height;
    if (fullScreen) flags |= sameAsDesktop ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN;
    else if (modeFlags & windowFrameless) flags |= SDL_WINDOW_BORDERLESS;
    // From here a termination signal ends the run through the keyboard buffer, so that
    // shutdown puts the display back.
    catchTerminationSignals();
    int position = SDL_WINDOWPOS_CENTERED_DISPLAY(display);
    s.window = SDL_CreateWindow("", position, position, width, height, flags);
    if (!s.window) endWithoutDisplay(SDL_GetError());
    setWindowIcon(s.window);
    if (fullScreen && !sameAsDesktop) {
        SDL_DisplayMode wanted{SDL_PIXELFORMAT_RGB888, width, height, refreshRate, nullptr};
        SDL_DisplayMode closest{};
        if (SDL_GetClosestDisplayMode(display, &wanted, &closest)) SDL_SetWindowDisplayMode(s.window, &closest);
    }
    // With one thread there is no window thread to raise; windowHighPriority has nothing to do.
    SDL_StopTextInput();
    // Making the window surface can recreate the X11 window (and put the pointer back where it
    // was): make it now, so that pointer moves after the open stay where they are put.
    SDL_GetWindowSurface(s.window);
    pumpSdlEvents();
    return true;
}

void setSdlTitle(const char* title) {
    if (state().window) SDL_SetWindowTitle(state().window, title ? title : "");
}

void sdlClientSize(int32_t* width, int32_t* height) {
    int w = 0, h = 0;
    if (state().window) SDL_GetWindowSize(state().window, &w, &h);
    if (width) *width = w;
    if (height) *height = h;
}

HWND sdlHandle() { return reinterpret_cast<HWND>(state().window); }

void setSdlPointer(int32_t x, int32_t y, int32_t visibility, int32_t clipping) {
    SdlWindow& s = state();
    if (!s.window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    x = x < 0 ? 0 : (x >= w ? w - 1 : x);
    y = y < 0 ? 0 : (y >= h ? h - 1 : y);
    SDL_WarpMouseInWindow(s.window, x, y);
    SDL_ShowCursor(visibility ? SDL_ENABLE : SDL_DISABLE);
    if (clipping >= 0) SDL_SetWindowGrab(s.window, clipping > 0 ? SDL_TRUE : SDL_FALSE);
}

void endSdl(int32_t status) {
    SdlWindow& s = state();
    x11ReleaseFrames();
    if (s.window) SDL_DestroyWindow(s.window);  // leaves full screen and restores the display mode
    s.window = nullptr;
    SDL_Quit();
    exitReportingObjects(status);
}

PixelRect sdlClientArea(HWND window) {
    int width = 0, height = 0;
    if (isOpenWindow(window)) SDL_GetWindowSize(state().window, &width, &height);
    return PixelRect{0, 0, width, height};
}

bool lockSdlPixels(HWND window, Surface* surface) {
    if (!isOpenWindow(window)) return false;
    SdlWindow& s = state();
    SDL_Surface* screen = SDL_GetWindowSurface(s.window);
    if (!screen) return false;
    if (isXrgbSurface(screen)) {
        if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
        *surface = Surface{static_cast<uint32_t*>(screen->pixels), screen->w, screen->h, screen->pitch / 4};
        return true;
    }
    s.staging.resize(size_t(screen->w) * size_t(screen->h));
    *surface = Surface{s.staging.data(), screen->w, screen->h, screen->w};
    return true;
}

void showSdlPixels(HWND window) {
    if (!isOpenWindow(window)) return;
    SdlWindow& s = state();
    SDL_Surface* screen = SDL_GetWindowSurface(s.window);
    if (!screen) return;
    if (isXrgbSurface(screen)) {
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
    } else if (s.staging.size() == size_t(screen->w) * size_t(screen->h)) {
        SDL_ConvertPixels(screen->w, screen->h, SDL_PIXELFORMAT_RGB888, s.staging.data(), screen->w * 4,
                          screen->format->format, screen->pixels, screen->pitch);
    }
    SDL_UpdateWindowSurface(s.window);
    x11ClientAreaShown();
}

}  // namespace

// The X11 window under SDL's as it is now; false for other video drivers.
bool x11TargetOf(HWND window, X11Target* target) {
    SdlWindow& s = state();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!isOpenWindow(window) || !SDL_GetWindowWMInfo(s.window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    if (info.info.x11.window != s.x11Window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
        s.x11Window = info.info.x11.window;
        s.x11Visual = attributes.visual;
        s.x11Depth = attributes.depth;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(s.window, &width, &height);
    *target = X11Target{info.info.x11.display, s.x11Window, s.x11Visual, s.x11Depth, width, height};
    return true;
}

const WindowBackend xWindowBackend{
    .name = "sdl",
    .pumpEvents = pumpSdlEvents,
    .desktopSize = sdlDesktopSize,
    .open = openSdlWindow,
    .setTitle = setSdlTitle,
    .attach = attachNothing,
    .clientSize = sdlClientSize,
    .nativeHandle = sdlHandle,
    .setMousePointer = setSdlPointer,
    .end = endSdl,
    .clientAreaOf = sdlClientArea,
    .lockWindowPixels = lockSdlPixels,
    .unlockWindowPixels = showSdlPixels,
    .allocateDisplayPixels = x11AllocateDisplayPixels,
    .freeDisplayPixels = x11FreeDisplayPixels,
    .lockDisplayFrame = x11LockDisplayFrame,
    .unlockDisplayFrame = x11UnlockDisplayFrame,
};
