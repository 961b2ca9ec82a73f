// x-held-keys: the keys that the X server of $DISPLAY holds down, by name on one line. A key
// pressed and never released stays down in the server, which auto-repeats it and hands it to the
// next window that takes the focus, as if the user held it: the test harness checks, before it
// starts a program, that no key is held. Exit 0 when none is, 1 when some are, 2 when the display
// cannot be opened.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-held-keys: cannot open the display\n");
        return 2;
    }
    char keys[32];
    XQueryKeymap(display, keys);
    std::string held;
    for (int code = 0; code < 256; ++code) {
        if (!(keys[code / 8] >> (code % 8) & 1)) continue;
        const KeySym symbol = XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0);
        const char* name = symbol != NoSymbol ? XKeysymToString(symbol) : nullptr;
        if (!held.empty()) held += ' ';
        held += name ? std::string(name) : "keycode " + std::to_string(code);
    }
    XCloseDisplay(display);
    if (held.empty()) return 0;
    std::printf("%s\n", held.c_str());
    return 1;
}
