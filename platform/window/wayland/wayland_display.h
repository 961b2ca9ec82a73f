#pragma once
// The connection to a Wayland compositor, shared by everything that draws on it: the globals the
// window back-end uses (compositor, shared memory, viewporter, the shells, the seat), the
// outputs as they come and go, and the input of the seat. One per process.
#include <wayland-client.h>

#include <cstdint>
#include <vector>

struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;

// An output (a monitor) as the compositor describes it. Its logical size is what a surface
// that covers it measures; its scale is how many pixels of the monitor make one of those.
struct WaylandOutput {
    wl_output* output = nullptr;
    uint32_t name = 0;  // the registry's name of the global
    int32_t scale = 1;
    int32_t modeWidth = 0, modeHeight = 0;  // the monitor's pixels
    bool described = false;  // the first "done" came
    bool removed = false;    // the global went away; freed once its surface is closed
};

// A key pressed, as the keyboard's keymap reads it.
struct WaylandKey {
    uint32_t symbol;     // its keysym (XKB_KEY_Return, XKB_KEY_y, ...)
    uint32_t character;  // what it types, as a Unicode code point; 0 for none
    uint32_t code;       // its scan code (evdev's)
};

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

// What the seat's devices did, for the back-end to read after each dispatch.
struct WaylandInput {
    wl_surface* keyboardFocus = nullptr;  // the surface that has the keyboard, if ours
    wl_surface* pointerFocus = nullptr;   // the surface under the pointer, if ours
    std::vector<WaylandKey> keys;         // the keys pressed since the back-end last took them
    uint32_t buttonsPressed = 0;          // button presses, counted
    uint32_t pointerMoves = 0;            // motions of the pointer over our surfaces, counted
    uint32_t pointerEnterSerial = 0;      // for hiding the pointer over a surface
    double pointerX = 0, pointerY = 0;    // where the pointer is on pointerFocus
    double pressX = 0, pressY = 0;        // where it was at the last button press, on pressSurface
    wl_surface* pressSurface = nullptr;
    // The keyboard's keymap and state, from the compositor.
    xkb_context* xkb = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyState = nullptr;
};

struct WaylandDisplay {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_wm_base* wmBase = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    std::vector<WaylandOutput*> outputs;  // in the order they came; removed ones until their surface closes
    uint32_t outputsChanged = 0;          // counts additions and removals
    WaylandInput input;
};

// The process's connection; connected by waylandConnect.
WaylandDisplay& waylandDisplay();

// Connects to the compositor that WAYLAND_DISPLAY names and waits until it has described its
// globals and outputs. False (with why) when there is none to reach or it lacks what every
// surface needs (a compositor and shared memory). True at once when connected already.
bool waylandConnect(const char** why);

// Whether a connection is open.
bool waylandConnected();

// Reads and handles what the compositor sent, waiting up to `milliseconds` for it (0: only what
// has come; negative: until something comes), and returns early when SIGINT or SIGTERM arrives.
// A lost connection writes one line and ends the process with status 0, as a lost X server does.
void waylandDispatch(int32_t milliseconds);

// Sends what is queued; a lost connection ends the process as above.
void waylandFlush();

// An output the compositor removed, forgotten once nothing refers to it.
void waylandForgetOutput(WaylandOutput* output);

// Closes the connection and frees what it held; the surfaces are destroyed before.
void waylandDisconnect();
