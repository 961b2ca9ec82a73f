#include "app/deluge.h"
#include "platform/win32/win32.h"

// The demo reads no command line. Its state lives here for the whole run.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    DelugeRun run;
    runDeluge(run);
}
