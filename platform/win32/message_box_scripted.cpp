// MessageBoxA of the offscreen window back-end (window_offscreen.h): no box, the script's next
// answer, and a line in the journal.
#include "platform/win32/win32.h"
#include "platform/window/offscreen/window_offscreen.h"

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    int answer = offscreenNextAnswer();
    offscreenNote("MessageBoxA \"%s\" \"%s\" 0x%X -> %d", text ? text : "", caption ? caption : "", type, answer);
    return answer;
}
