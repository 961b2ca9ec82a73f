// MessageBoxA in a web page: a modal dialog of the page with the box's title, text and buttons
// (message_box_web.js). The program waits for the answer as it waits for any box: Asyncify
// unwinds its stack while the page runs, and the click or key resumes it with the result.
#include "platform/win32/win32.h"

extern "C" int deluge_message_box(const char* text, const char* caption, UINT type);

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    return deluge_message_box(text ? text : "", caption ? caption : "", type);
}
