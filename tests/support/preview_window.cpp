// The screensaver's preview as deluge.scr /p draws it, with the window it draws in made by this
// same process: Wine's GDI finds nothing to draw on in a child window whose top-level window
// belongs to another process, so under Wine the preview's pixels can be looked at only this way.
// The window of the settings' small screen, titled "Preview window" (tests/support/host_window.h),
// runs on a thread of its own; the rain is drawn in it through windowAttach at the preview's
// scale until a key destroys that window, and the process then ends through windowEnd with
// status 0.
#include <windows.h>

#include "app/rain_door.h"
#include "platform/window/window.h"
#include "tests/support/host_window.h"

namespace {

HANDLE hostReady = nullptr;
HWND host = nullptr;

DWORD WINAPI hostThread(LPVOID) {
    host = openHostWindow("Preview window");
    SetEvent(hostReady);
    if (host) runHostWindow();
    return 0;
}

}  // namespace

int main() {
    hostReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!hostReady || !CreateThread(nullptr, 0, hostThread, nullptr, 0, nullptr)) return 2;
    WaitForSingleObject(hostReady, INFINITE);
    if (!host || !windowAttach(reinterpret_cast<uintptr_t>(host))) return 2;
    runRainDoor(RainSettings{.scale = 1});
}
