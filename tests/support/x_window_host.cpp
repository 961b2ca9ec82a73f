// A client that owns a plain X window for the screensaver's tests, as a screensaver daemon owns
// the window it gives a saver: it creates and maps a black window of the size asked for, prints
// its id, and keeps it until it is ended (SIGTERM or SIGINT), when the window goes with it.
//
//   x-window-host WIDTHxHEIGHT
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace {
volatile std::sig_atomic_t ending = 0;
void onSignal(int) { ending = 1; }
}  // namespace

int main(int argc, char** argv) {
    unsigned width = 0, height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%ux%u", &width, &height) != 2 || !width || !height) {
        std::fprintf(stderr, "usage: x-window-host WIDTHxHEIGHT\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x-window-host: cannot open the display\n");
        return 1;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "saver host");
    XMapWindow(display, window);
    XSync(display, False);
    std::printf("0x%lx\n", window);
    std::fflush(stdout);
    while (!ending) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        usleep(20000);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return 0;
}
