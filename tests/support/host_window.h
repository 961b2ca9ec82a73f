#pragma once
// The window that Windows' screensaver settings show a preview in, for the Wine tests: a
// top-level window whose client area is the settings' small screen, 152 × 112. Windows only.
#include <windows.h>

// Opens and shows the window on the calling thread, titled `title`: any key destroys it. Null
// when it cannot be made.
HWND openHostWindow(const char* title);

// Runs the calling thread's message loop until the window is destroyed.
void runHostWindow();
