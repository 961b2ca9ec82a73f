// The process entry on Linux, standing where Windows' start-up code stands: it sets the process
// up for the SDL window library, then calls the program's WinMain.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

#include "platform/window/window_common.h"

namespace {

// Xlib calls this when the connection to the X server breaks (the server ended, or killed
// this client), and ends the process itself if it returns; its own handler ends with status 1.
// Nothing can be put back over a dead connection, and no further Xlib call may be made, so
// the process ends at once, the way every run ends: with status 0.
int endOnDisplayLoss(Display*) {
    std::fprintf(stderr, "%s: the connection to the display was lost\n", programName());
    _exit(0);
}

}  // namespace

// Until the window opens a termination signal ends the process at once (the question box cannot
// be cut short, and nothing has changed yet that would need putting back), and a broken X
// connection, the box's included, ends it with status 0.
int main() {
    endOnTerminationSignals();
    XSetIOErrorHandler(endOnDisplayLoss);
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 1);
}
