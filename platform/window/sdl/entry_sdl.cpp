// The process entry on Linux, standing where Windows' start-up code stands: it sets the process
// up for the SDL window library, then calls the program's WinMain.
#include "platform/window/window_common.h"
#include "platform/window/x11/x11_shared_memory.h"

// Until the window opens a termination signal ends the process at once (the question box cannot
// be cut short, and nothing has changed yet that would need putting back), and a broken X
// connection, the box's included, ends it with status 0.
int main() {
    endOnTerminationSignals();
    XSetIOErrorHandler(endOnDisplayLoss);
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, 1);
}
