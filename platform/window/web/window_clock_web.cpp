// The timer and the sleep of the web window: the page's clock (process_web.js), which stands
// still while the page is paused, so that a pause is no long frame to the frame limiter.
#include "platform/window/window_common.h"

extern "C" double deluge_page_clock();  // process_web.js

double windowTimer() { return deluge_page_clock(); }

int32_t windowLocalMinute() { return systemLocalMinute(); }

void windowSleep(int32_t milliseconds) {
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
    pumpWindowEvents();
}
