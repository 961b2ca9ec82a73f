// What Windows' screensaver settings do with a screensaver, for the Wine tests: a window of the
// settings' small screen titled "Screensaver host" (tests/support/host_window.h), and the
// screensaver started with its handle, for the preview or for the settings it owns:
//
//   scr-host SCREENSAVER p|c
//
// "p" runs "SCREENSAVER /p HANDLE", "c" runs "SCREENSAVER /c:HANDLE". Once a child window of
// the screensaver's process appears in the window the host prints "child WxH, enabled|disabled"
// (its client area). Any key destroys the window; then the host waits up to 10 s for the
// screensaver to end and prints "ended after N ms with status S", the time counted from the
// window's destruction. Status 0 when the screensaver ended, 1 when it did not, 2 for a bad
// command line or a start that failed.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "tests/support/host_window.h"

namespace {

constexpr UINT_PTR childTimer = 1;

DWORD screensaverProcess = 0;

// Prints the screensaver's child window once there is one.
void CALLBACK lookForChild(HWND window, UINT, UINT_PTR, DWORD) {
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        DWORD process = 0;
        GetWindowThreadProcessId(child, &process);
        RECT area{};
        if (process != screensaverProcess || !GetClientRect(child, &area)) continue;
        std::printf("child %ldx%ld, %s\n", area.right, area.bottom, IsWindowEnabled(child) ? "enabled" : "disabled");
        std::fflush(stdout);
        KillTimer(window, childTimer);
        return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "p") != 0 && std::strcmp(argv[2], "c") != 0)) {
        std::fprintf(stderr, "usage: scr-host SCREENSAVER p|c\n");
        return 2;
    }
    HWND window = openHostWindow("Screensaver host");
    if (!window) {
        std::fprintf(stderr, "scr-host: the window could not be made\n");
        return 2;
    }
    char commandLine[1024];
    std::snprintf(commandLine, sizeof commandLine, argv[2][0] == 'p' ? "\"%s\" /p %lu" : "\"%s\" /c:%lu", argv[1],
                  static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window)));
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "scr-host: cannot start %s\n", commandLine);
        return 2;
    }
    std::printf("started %s\n", commandLine);
    std::fflush(stdout);
    screensaverProcess = process.dwProcessId;
    SetTimer(window, childTimer, 100, lookForChild);
    runHostWindow();
    DWORD destroyed = GetTickCount();
    bool ended = WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0;
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    if (ended)
        std::printf("ended after %lu ms with status %lu\n", static_cast<unsigned long>(GetTickCount() - destroyed),
                    static_cast<unsigned long>(status));
    else std::printf("still running 10000 ms after the window was destroyed\n");
    return ended ? 0 : 1;
}
