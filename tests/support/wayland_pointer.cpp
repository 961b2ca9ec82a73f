// A pointer for the tests on a Wayland compositor without input devices (sway's headless
// back-end): a virtual pointer of wlr-virtual-pointer on the first seat, driven by the steps on
// the command line, then removed.
//
//   wayland-pointer STEP...   wait MS | move DX DY | to X Y WIDTH HEIGHT | click
//
// `to` puts the pointer at (X, Y) of a desktop of WIDTH × HEIGHT (all outputs side by side).
//
// The seat has a pointer only while this runs: a wait first lets the clients take it up.
#include <poll.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* seat = nullptr;
zwlr_virtual_pointer_manager_v1* manager = nullptr;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !seat)
        seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

uint32_t milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Waits while the compositor's events are answered.
void wait(wl_display* display, int ms) {
    const uint32_t until = milliseconds() + uint32_t(ms);
    for (int left = ms; left > 0; left = int(until - milliseconds())) {
        wl_display_flush(display);
        pollfd socket{wl_display_get_fd(display), POLLIN, 0};
        if (poll(&socket, 1, left) > 0 && wl_display_dispatch(display) < 0) return;
    }
}

int usage() {
    std::fprintf(stderr, "usage: wayland-pointer STEP...   wait MS | move DX DY | to X Y WIDTH HEIGHT | click\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland-pointer: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!seat || !manager) {
        std::fprintf(stderr, "wayland-pointer: the compositor offers no seat or no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "wait") == 0 && i + 1 < argc) {
            wait(display, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "move") == 0 && i + 2 < argc) {
            const int dx = std::atoi(argv[i + 1]), dy = std::atoi(argv[i + 2]);
            i += 2;
            zwlr_virtual_pointer_v1_motion(pointer, milliseconds(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::strcmp(argv[i], "to") == 0 && i + 4 < argc) {
            const int x = std::atoi(argv[i + 1]), y = std::atoi(argv[i + 2]);
            const int width = std::atoi(argv[i + 3]), height = std::atoi(argv[i + 4]);
            i += 4;
            if (x < 0 || y < 0 || width <= 0 || height <= 0) return usage();
            zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), uint32_t(x), uint32_t(y), uint32_t(width),
                                                    uint32_t(height));
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (std::strcmp(argv[i], "click") == 0) {
            const uint32_t left = 0x110;  // BTN_LEFT
            zwlr_virtual_pointer_v1_button(pointer, milliseconds(), left, WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(pointer);
            zwlr_virtual_pointer_v1_button(pointer, milliseconds(), left, WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
        } else {
            return usage();
        }
        wl_display_roundtrip(display);
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_seat_destroy(seat);
    wl_registry_destroy(registry);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
