#pragma once
// What the window back-ends share, and what each supplies to it.
//
// Written once: the keyboard buffer and its poll, where SIGINT and SIGTERM become the close key,
// and the settings a host hands over (window_common.cpp), the end without a display, and the
// real timer and sleep (window_clock.cpp), in whose place the offscreen back-end links its
// simulated clock. Each back-end supplies its events (pumpWindowEvents), its pixels
// (window_pixels.h) and its window.
#include <cstdint>

#include "platform/window/window.h"

// Moves the back-end's waiting events into the keyboard buffer (pushWindowKey) and repaints what
// was uncovered; called by the key poll and the sleep. Each back-end defines it.
void pumpWindowEvents();

// Puts a key into the keyboard buffer that windowPollKey empties, in the order they came; a key
// that finds the buffer full is dropped. One thread may push while another polls (the Win32
// window thread and the caller's).
void pushWindowKey(WindowKey key);

// Hands settings text over to windowTakeSettings, in place of any not yet taken; for a back-end
// whose host hands settings over.
void handWindowSettings(const char* text);

inline WindowKey characterKey(char c) { return WindowKey{{c, 0, 0}, 1}; }
inline WindowKey extendedKey(char code) { return WindowKey{{char(0xFF), code, 0}, 2}; }

// What windowSetSeeThrough last set, for a back-end whose window can show what lies behind it.
bool windowSeeThrough();

// Seconds from system start by the performance counter, or by the tick count without one.
double performanceTimer();

// The system's local time of day in whole minutes since midnight.
int32_t systemLocalMinute();

#if !defined(_WIN32)
// Makes SIGINT and SIGTERM put the close key into the keyboard buffer (at the next poll) instead
// of ending the process, so that the run ends through its shutdown and the display is restored.
void catchTerminationSignals();

// Whether SIGINT or SIGTERM came and the key poll has not yet turned it into the close key: a
// back-end that waits for its display ends the wait then.
bool terminationSignalCaught();

// Makes SIGINT and SIGTERM end the process at once with status 0: for the time before the
// window opens, when a modal box may be waiting and nothing needs restoring.
void endOnTerminationSignals();

// The short name of the running program, for messages on stderr.
const char* programName();

// Ends the process with the status, after the report of graphics objects left alive or misused,
// if any, on stderr.
[[noreturn]] void exitReportingObjects(int32_t status);

// A window cannot be opened because there is no display to open it on (or none that counts): one
// line on stderr, "no display could be opened: " and why, then windowEnd(0).
[[noreturn]] void endWithoutDisplay(const char* reason);

// The same end for a window of no size, which no display can open.
void endIfEmpty(int32_t width, int32_t height);
#endif
