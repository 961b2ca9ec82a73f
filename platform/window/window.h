#pragma once
// The framebuffer window library: one window (or one full-screen mode) per process, its
// keyboard buffer, the mouse pointer, a timer and a sleep. The demo uses the library only for
// its window and paints the client area itself through GDI (GetDC on windowNativeHandle()).
//
// Six back-ends implement this header, each in a folder of its own beside this one: on Linux the
// real one on SDL2 (sdl/window_sdl.cpp), one on Xlib for the screensaver (x11/window_x11.cpp),
// which can also draw into a window that another program owns, one on Wayland for both
// (wayland/window_wayland.cpp), which also fills the desktop's layers (window_layers.h), and an
// offscreen one for headless tests and tools (offscreen/window_offscreen.cpp); on Windows one on
// Win32 (win32/window_win32.cpp); in a web page one on its canvas (web/window_web.cpp). A program
// links one, or on Linux its X11 one and Wayland's, between which a chooser picks at the first
// call that needs a display (window_choice.cpp). The key poll, the timer and the sleep are written
// once for all of them (window_common.h); what a back-end gives GDI's present is window_pixels.h.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win32/win32.h"

// Mode flags of windowOpen.
constexpr uint32_t windowFullScreen = 0x01;    // switch the display to the size; borderless pop-up over it
constexpr uint32_t windowNoSwitching = 0x04;   // no Alt+Enter or maximise toggling; no maximise box
constexpr uint32_t windowFrameless = 0x08;     // no caption and no border
constexpr uint32_t windowHighPriority = 0x80;  // the window's thread above normal priority while active

// The size of the primary display's current mode, in pixels; 0 × 0 when there is no display.
void windowDesktopSize(int32_t* width, int32_t* height);

// Chooses what the next windowOpen creates. "GDI" is an ordinary window of the platform whose
// client area is painted through GetDC; it is also what an unknown name gives.
void windowSelectBackend(const char* name);

// Opens the window, or the full-screen mode, with a client area of width × height. A process
// that cannot open it is told so on stderr and ends with status 0. False, and nothing done,
// while a window is open.
bool windowOpen(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t pages, uint32_t modeFlags,
                int32_t refreshRate);

void windowSetTitle(const char* title);

// Takes an existing window of the display as the open window, for a program that draws into a
// window another program shows (a screensaver daemon's, the preview of a screensaver's settings):
// `id` is the window's native id, 0 the root window on X. The window is not changed: no input is
// taken from it, its size is followed, and when it is destroyed the close key is put into the
// keyboard buffer. On Xlib the frames go into that window itself; on Win32 into a child window
// made to cover its client area, as Windows expects of a screensaver's preview; in a web page the
// one window there is, id 0, is the page's viewport. A process that cannot reach the display is
// told so on stderr and ends with status 0; false, and nothing done, when there is no such window
// or a window is open already. Xlib, Win32 and web back-ends only: on Linux the window is always
// an X window.
bool windowAttach(uint64_t id);

// Opens a screensaver's window: borderless and topmost over the whole virtual screen (every
// display), the pointer hidden over it. Any key, any mouse button, the pointer moving more than a
// few pixels from where it was when the window opened, or another program's window becoming the
// active one puts the close key into the keyboard buffer; windowEnd shows the pointer again. No
// box of the system's interrupts the process from here on. False, and nothing done, while a
// window is open or while another process covers the screens so (a screensaver started again).
// Win32 back-end only.
bool windowCoverScreens();

// The dots per inch of the primary display as this process sees it: its own where the system
// tells each display's (Windows 8.1 on), the system's otherwise; 96 where nothing says. A
// process that has not declared itself aware of DPI is told 96 by Windows whatever the display.
// Win32 back-end only.
int32_t windowDotsPerInch();

// The open window's client area as it is now, following resizes by the user or by the window's
// owner (a minimised window keeps the size it had); 0 × 0 when no window is open.
void windowClientSize(int32_t* width, int32_t* height);

// The native handle of the open window; null when none is open.
HWND windowNativeHandle();

// Moves the pointer to (x, y), clamped into the client area. Visibility 0 hides it over the
// client area, 1 shows it; clipping 0 frees it, 1 confines it to the window, negative leaves
// the confinement as it is.
void windowSetMousePointer(int32_t x, int32_t y, int32_t visibility, int32_t clipping);

// A key taken from the keyboard buffer: empty when none is waiting, one character for a
// character key, two characters (0xFF and a code) for any other key. The close box (and on
// Linux SIGINT and SIGTERM) puts the two-character key (0xFF, windowCloseKeyCode) into the buffer.
struct WindowKey {
    char text[3];  // zero-terminated
    uint8_t length;
};
constexpr char windowCloseKeyCode = 0x7F;
WindowKey windowPollKey();

// Settings that the window's host hands over while the program runs, as the text a door reads its
// settings from ("scale=3&fps=1"): true once for each handing since the last call, with the latest
// text in `text`; false, `text` untouched, when none came. Handed over as of the last key poll
// or sleep. In a web page the page hands them (its settings panel, its wallpaper host's
// properties); no other back-end has such a host.
bool windowTakeSettings(std::string& text);

// Whether what lies behind the window shows through the frames' black: in a web page the canvas
// then takes each pixel's brightest channel as its opacity, so the page shows where nothing is
// drawn and light edges blend over it as they blend over black; other windows show the frames as
// they are. Off until set.
void windowSetSeeThrough(bool seeThrough);

// Seconds from system start: the performance counter over its frequency.
double windowTimer();

// The local time of day in whole minutes since midnight, 0 to 1439.
int32_t windowLocalMinute();

// Sleeps the calling thread; the window stays responsive meanwhile.
void windowSleep(int32_t milliseconds);

// Formats a whole number by a mask of digit places ('0' and '#'): every place shows a digit,
// leading places a zero; a number with more digits than places shows all of them. "0#" gives
// 07 for 7, 30 for 30 and 123 for 123. Writes at most size bytes, zero included.
void windowFormatNumber(char* out, size_t size, double value, const char* mask);

// Closes the window (restoring the display mode after full screen) and ends the process.
[[noreturn]] void windowEnd(int32_t status);
