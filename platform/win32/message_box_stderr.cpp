// MessageBoxA for a program that never shows a box (the screensaver asks nothing): the text goes
// to stderr and the result is 0, as for a box that could not be shown.
#include <cstdio>

#include "platform/win32/win32.h"
#include "platform/window/window_common.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s: %s\n", programName(), caption ? caption : "", text ? text : "");
    return 0;
}
