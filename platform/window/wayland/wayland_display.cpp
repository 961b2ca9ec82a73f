#include "platform/window/wayland/wayland_display.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/window/wayland/wayland_protocols.h"
#include "platform/window/window_common.h"

namespace {

WaylandDisplay& d() { return waylandDisplay(); }

[[noreturn]] void endOnConnectionLoss() {
    std::fprintf(stderr, "%s: the connection to the display was lost\n", programName());
    _exit(0);
}

// --- outputs ---

void outputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void outputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    auto* output = static_cast<WaylandOutput*>(data);
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    output->modeWidth = width;
    output->modeHeight = height;
}
void outputDone(void* data, wl_output*) {
    auto* output = static_cast<WaylandOutput*>(data);
    if (!output->described) ++d().outputsChanged;
    output->described = true;
}
void outputScale(void* data, wl_output*, int32_t factor) {
    static_cast<WaylandOutput*>(data)->scale = factor > 0 ? factor : 1;
}
// Only the events of the version bound come; the later ones' fields stay empty.
const wl_output_listener outputListener = [] {
    wl_output_listener l{};
    l.geometry = outputGeometry;
    l.mode = outputMode;
    l.done = outputDone;
    l.scale = outputScale;
    return l;
}();

// --- the seat's keyboard and pointer ---

void forgetKeymap(WaylandInput& in) {
    if (in.keyState) xkb_state_unref(in.keyState);
    if (in.keymap) xkb_keymap_unref(in.keymap);
    in.keyState = nullptr;
    in.keymap = nullptr;
}

// The keymap that the keyboard's scan codes are read by: a virtual keyboard (wtype, a remote
// desktop) may number its keys in its own way.
void keyboardKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
    WaylandInput& in = d().input;
    forgetKeymap(in);
    if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
        if (!in.xkb) in.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (in.xkb && text != MAP_FAILED) {
            in.keymap = xkb_keymap_new_from_buffer(in.xkb, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
                                                   XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
            if (in.keymap) in.keyState = xkb_state_new(in.keymap);
        }
        if (text != MAP_FAILED) munmap(text, size);
    }
    close(fd);
}
void keyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
    d().input.keyboardFocus = surface;
}
void keyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface* surface) {
    if (d().input.keyboardFocus == surface) d().input.keyboardFocus = nullptr;
}
void keyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
    WaylandInput& in = d().input;
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
    WaylandKey key{0, 0, code};
    if (in.keyState) {
        // XKB numbers keys 8 above evdev.
        key.symbol = xkb_state_key_get_one_sym(in.keyState, code + 8);
        key.character = xkb_state_key_get_utf32(in.keyState, code + 8);
    }
    in.keys.push_back(key);
}
void keyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                       uint32_t group) {
    WaylandInput& in = d().input;
    if (in.keyState) xkb_state_update_mask(in.keyState, depressed, latched, locked, 0, 0, group);
}
void keyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener keyboardListener{keyboardKeymap, keyboardEnter,     keyboardLeave,
                                           keyboardKey,    keyboardModifiers, keyboardRepeat};

void pointerEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    WaylandInput& in = d().input;
    in.pointerFocus = surface;
    in.pointerEnterSerial = serial;
    in.pointerX = wl_fixed_to_double(x);
    in.pointerY = wl_fixed_to_double(y);
}
void pointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
    if (d().input.pointerFocus == surface) d().input.pointerFocus = nullptr;
}
void pointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
    WaylandInput& in = d().input;
    ++in.pointerMoves;
    in.pointerX = wl_fixed_to_double(x);
    in.pointerY = wl_fixed_to_double(y);
}
void pointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
    WaylandInput& in = d().input;
    if (state != WL_POINTER_BUTTON_STATE_PRESSED) return;
    ++in.buttonsPressed;
    in.pressSurface = in.pointerFocus;
    in.pressX = in.pointerX;
    in.pressY = in.pointerY;
}
void pointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void pointerFrame(void*, wl_pointer*) {}
void pointerAxisSource(void*, wl_pointer*, uint32_t) {}
void pointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void pointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener pointerListener = [] {
    wl_pointer_listener l{};
    l.enter = pointerEnter;
    l.leave = pointerLeave;
    l.motion = pointerMotion;
    l.button = pointerButton;
    l.axis = pointerAxis;
    l.frame = pointerFrame;
    l.axis_source = pointerAxisSource;
    l.axis_stop = pointerAxisStop;
    l.axis_discrete = pointerAxisDiscrete;
    return l;
}();

void seatCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
    WaylandDisplay& w = d();
    bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD, pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (keyboard && !w.keyboard) {
        w.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(w.keyboard, &keyboardListener, nullptr);
    } else if (!keyboard && w.keyboard) {
        wl_keyboard_destroy(w.keyboard);
        w.keyboard = nullptr;
        w.input.keyboardFocus = nullptr;
    }
    if (pointer && !w.pointer) {
        w.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(w.pointer, &pointerListener, nullptr);
    } else if (!pointer && w.pointer) {
        wl_pointer_destroy(w.pointer);
        w.pointer = nullptr;
        w.input.pointerFocus = nullptr;
    }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seatListener{seatCapabilities, seatName};

void wmBasePing(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wmBaseListener{wmBasePing};

// --- the registry ---

template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered, uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

void registryGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    WaylandDisplay& w = d();
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= 4)
        w.compositor = bind<wl_compositor>(registry, name, &wl_compositor_interface, version, 4);
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        w.shm = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
    else if (std::strcmp(interface, wp_viewporter_interface.name) == 0)
        w.viewporter = bind<wp_viewporter>(registry, name, &wp_viewporter_interface, version, 1);
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
        w.wmBase = bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
        xdg_wm_base_add_listener(w.wmBase, &wmBaseListener, nullptr);
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && version >= 2)
        w.layerShell = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface, version, 4);
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !w.seat) {
        w.seat = bind<wl_seat>(registry, name, &wl_seat_interface, version, 5);
        wl_seat_add_listener(w.seat, &seatListener, nullptr);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0 && version >= 2) {
        auto* output = new WaylandOutput;
        output->name = name;
        output->output = bind<wl_output>(registry, name, &wl_output_interface, version, 2);
        wl_output_add_listener(output->output, &outputListener, output);
        w.outputs.push_back(output);
    }
}

void registryGlobalRemove(void*, wl_registry*, uint32_t name) {
    WaylandDisplay& w = d();
    for (WaylandOutput* output : w.outputs)
        if (output->name == name && !output->removed) {
            output->removed = true;
            ++w.outputsChanged;
        }
}
const wl_registry_listener registryListener{registryGlobal, registryGlobalRemove};

}  // namespace

WaylandDisplay& waylandDisplay() {
    static WaylandDisplay instance;
    return instance;
}

bool waylandConnected() { return d().display != nullptr; }

bool waylandConnect(const char** why) {
    WaylandDisplay& w = d();
    if (w.display) return true;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name) {
        *why = "WAYLAND_DISPLAY is not set";
        return false;
    }
    w.display = wl_display_connect(nullptr);
    if (!w.display) {
        *why = "the compositor that WAYLAND_DISPLAY names cannot be reached";
        return false;
    }
    w.registry = wl_display_get_registry(w.display);
    wl_registry_add_listener(w.registry, &registryListener, nullptr);
    // The globals, then what each bound one sends at once (the outputs' descriptions, the seat's
    // devices).
    if (wl_display_roundtrip(w.display) < 0 || wl_display_roundtrip(w.display) < 0) {
        waylandDisconnect();
        *why = "the compositor closed the connection";
        return false;
    }
    if (!w.compositor || !w.shm) {
        waylandDisconnect();
        *why = "the compositor offers no wl_compositor 4 and wl_shm";
        return false;
    }
    return true;
}

void waylandFlush() {
    WaylandDisplay& w = d();
    while (wl_display_flush(w.display) < 0) {
        if (errno != EAGAIN) endOnConnectionLoss();
        pollfd socket{wl_display_get_fd(w.display), POLLOUT, 0};
        poll(&socket, 1, -1);
    }
}

void waylandDispatch(int32_t milliseconds) {
    WaylandDisplay& w = d();
    // What was read already is handled first, and then nothing is waited for: the caller looks
    // at what it changed before it waits again.
    if (wl_display_prepare_read(w.display) != 0) {
        if (wl_display_dispatch_pending(w.display) < 0) endOnConnectionLoss();
        waylandFlush();
        return;
    }
    waylandFlush();
    // The termination signals are held back between the look at whether one came and the wait,
    // which lets them through again: one that comes in between ends the wait at once. Once one
    // has come, what the compositor sent is still read, without waiting.
    sigset_t held, before;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_BLOCK, &held, &before);
    pollfd socket{wl_display_get_fd(w.display), POLLIN, 0};
    timespec limit{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    const bool endless = milliseconds < 0;
    if (terminationSignalCaught()) limit = timespec{0, 0};
    int ready = ppoll(&socket, 1, endless && !terminationSignalCaught() ? nullptr : &limit, &before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (ready > 0 && (socket.revents & (POLLERR | POLLHUP)) && !(socket.revents & POLLIN)) {
        wl_display_cancel_read(w.display);
        endOnConnectionLoss();
    }
    if (ready > 0) {
        if (wl_display_read_events(w.display) < 0) endOnConnectionLoss();
    } else {
        wl_display_cancel_read(w.display);
    }
    if (wl_display_dispatch_pending(w.display) < 0) endOnConnectionLoss();
}

void waylandForgetOutput(WaylandOutput* output) {
    WaylandDisplay& w = d();
    w.outputs.erase(std::remove(w.outputs.begin(), w.outputs.end(), output), w.outputs.end());
    wl_output_destroy(output->output);
    delete output;
}

void waylandDisconnect() {
    WaylandDisplay& w = d();
    if (!w.display) return;
    for (WaylandOutput* output : w.outputs) {
        wl_output_destroy(output->output);
        delete output;
    }
    w.outputs.clear();
    forgetKeymap(w.input);
    if (w.input.xkb) xkb_context_unref(w.input.xkb);
    if (w.keyboard) wl_keyboard_destroy(w.keyboard);
    if (w.pointer) wl_pointer_destroy(w.pointer);
    if (w.seat) wl_seat_destroy(w.seat);
    if (w.layerShell) zwlr_layer_shell_v1_destroy(w.layerShell);
    if (w.wmBase) xdg_wm_base_destroy(w.wmBase);
    if (w.viewporter) wp_viewporter_destroy(w.viewporter);
    if (w.shm) wl_shm_destroy(w.shm);
    if (w.compositor) wl_compositor_destroy(w.compositor);
    wl_registry_destroy(w.registry);
    wl_display_flush(w.display);
    wl_display_disconnect(w.display);
    w = WaylandDisplay{};
}
