#pragma once
// The command line that Windows gives a screensaver (deluge.scr): the option in either case,
// after "/" or "-", and for /p and /c a window handle as an unsigned decimal number after a
// space or a colon: "/s", "/p 1234", "/P:1234", "/c:1234", "-c", or nothing at all.
#include <cstdint>

enum class ScrMode {
    Settings,  // /c, /c HWND, or no argument: the settings dialog, owned by the window when given
    Screens,   // /s: the rain over every display until the user moves
    Preview,   // /p HWND: the rain in a child window of HWND until HWND goes away
    Nothing,   // /a (a password, on old Windows) and anything else: nothing to do
};

struct ScrCommand {
    ScrMode mode;
    uint32_t window;  // /p's parent, /c's owner; 0 for none
};

// The text after the program's name, as WinMain receives it.
ScrCommand parseScrCommandLine(const char* commandLine);
