#pragma once
// The offscreen window back-end, linked in place of the SDL one by tests and tools: no display,
// scripted answers to message boxes (platform/win32/message_box_scripted.cpp), scripted keys, a
// journal of the window-library and message-box calls, and optionally a simulated clock that a
// sleep advances instead of waiting.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"

struct OffscreenScript {
    std::vector<int> messageBoxAnswers;  // results of MessageBoxA in order; IDNO (7) after they run out
    int32_t desktopWidth = 1920;
    int32_t desktopHeight = 1080;
    int64_t keyAfterPresents = 1;  // a key is waiting once this many frames were presented; −1: never
    bool keyIsCloseBox = false;    // the scripted key is a click on the close box
    bool simulatedTime = true;
    double clockStart = 1000.0;  // seconds from "boot" at which the simulated clock starts
    double localTimeStart = 12 * 3600 + 34 * 60 + 56;  // the simulated local time of day then, in seconds: 12:34:56
    // Called after each present with the client area and the number of presents so far.
    void (*onPresent)(const Surface& clientArea, int64_t presents, void* context) = nullptr;
    void* presentContext = nullptr;
    int journalFd = -1;  // at windowEnd the journal and the live-object report are written here
    // Called at windowEnd, after shutdown, with the status the run ends with; returns the status to end with.
    int32_t (*onEnd)(int32_t status) = nullptr;
};

void offscreenConfigure(const OffscreenScript& script);

// The simulated clock, in seconds.
void offscreenSetClock(double seconds);

// Gives the open window's client area a new size, as a user or the window's owner resizes a
// window: windowClientSize and the pixels have it from now on. For headless tests of what follows
// the window's size.
void offscreenResizeWindow(int32_t width, int32_t height);

// Hands settings text over, as a host hands them to the running program (windowTakeSettings).
void offscreenHandSettings(const char* text);

// Makes the window's display enlarge a frame presented whole, as X RENDER does, or not (the
// default): the frame is then handed over at its own size, and onPresent sees that frame instead
// of the client area. For the benchmarks, which measure what the demo's process spends then.
void offscreenSetDisplayEnlarges(bool enlarges);

// The channel order in which a display that enlarges takes a frame at its own size, as a web canvas
// takes RGBA; a DIB section's by default.
void offscreenSetDisplayChannelOrder(ChannelOrder order);

// Makes the window's display read the pixels of DIB sections made from now on where they lie, as
// X11's MIT-SHM lets the X server, or not (the default): a present of such a frame at the window's
// size (or of any size, where the display enlarges) then shows the DIB section's own memory,
// copying nothing. For the tests of that present and for the benchmarks.
void offscreenSetDisplaySharesMemory(bool shares);

// For the scripted MessageBoxA (platform/win32/message_box_scripted.cpp): the script's next answer
// (IDNO once they run out), and a line in the journal.
int offscreenNextAnswer();
void offscreenNote(const char* format, ...) __attribute__((format(printf, 1, 2)));
