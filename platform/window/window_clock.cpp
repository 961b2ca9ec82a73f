// The timer and the sleep of the window back-ends that run on real time; the offscreen back-end
// links its simulated clock in their place.
#include "platform/window/window_common.h"

double windowTimer() { return performanceTimer(); }

int32_t windowLocalMinute() { return systemLocalMinute(); }

void windowSleep(int32_t milliseconds) {
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
    pumpWindowEvents();
}
