// Whether a window takes keys yet, for the Wine tests. A key that the tests send to a Wine window
// through X reaches the focus of Wine's foreground window, whatever X window it was sent to: sent
// while a dialog is still being made, it goes nowhere. So a test first waits until the window
// titled TITLE is visible, is the foreground window, holds the focus (itself or one of its
// controls), has nothing left to paint, and its thread answers a message:
//
//   key-ready TITLE SECONDS
//
// Status 0 once all of that holds, looked at every 50 ms; 1 when it still does not after SECONDS,
// with what was missing on stderr; 2 for a bad command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

// What keeps the window titled `title` from taking keys now, or null when nothing does.
const char* notReadyBecause(const char* title) {
    HWND window = FindWindowA(nullptr, title);
    if (!window) return "there is no such window";
    if (!IsWindowVisible(window)) return "the window is not visible";
    if (GetForegroundWindow() != window) return "the window is not the foreground window";
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread)) return "its thread has no input state";
    if (!thread.hwndFocus || (thread.hwndFocus != window && !IsChild(window, thread.hwndFocus)))
        return "neither the window nor a control of it has the focus";
    if (GetUpdateRect(window, nullptr, FALSE) || GetUpdateRect(thread.hwndFocus, nullptr, FALSE))
        return "the window is not painted yet";
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 1000, &answer))
        return "its thread does not answer";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    long seconds = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
    if (argc != 3 || *end != '\0' || seconds < 0 || seconds > 600) {
        std::fprintf(stderr, "usage: key-ready TITLE SECONDS\n");
        return 2;
    }
    DWORD deadline = GetTickCount() + static_cast<DWORD>(seconds * 1000);
    for (;;) {
        const char* missing = notReadyBecause(argv[1]);
        if (!missing) return 0;
        if (static_cast<LONG>(GetTickCount() - deadline) >= 0) {
            std::fprintf(stderr, "key-ready: \"%s\": %s\n", argv[1], missing);
            return 1;
        }
        Sleep(50);
    }
}
