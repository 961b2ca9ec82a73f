// The window library on Win32. The window lives on a thread of its own, which runs the message
// loop, fills the keyboard buffer (platform/window/window_common.h) and repaints the client area
// black when Windows asks; the caller's thread paints frames into the window through GetDC and
// polls the buffer. While the window is open the system timer runs at 1 ms, so that the frame
// loop's Sleep is not rounded up to the default tick of 15.6 ms.
//
// Besides the demo's own window there are the two of a screensaver: the window over every display
// (windowCoverScreens), which ends the run when the user moves, and the preview's child window in
// another program's window (windowAttach), which ends it when that window goes away.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/window/window_common.h"

namespace {

constexpr char windowClassName[] = "DelugeWindow";
constexpr UINT showPointerMessage = WM_APP + 1;  // wParam: 1 shows the pointer, 0 hides it
constexpr UINT closeWindowMessage = WM_APP + 2;  // destroys the window and ends the loop

// The pointer may wander this far, in pixels each way, over a screensaver's window: a desk that
// shakes is no user.
constexpr LONG pointerSlack = 4;
// How often the preview looks at its parent, in milliseconds: a parent in another process may be
// destroyed without its children hearing of it at once.
constexpr UINT parentCheckInterval = 100;
constexpr UINT_PTR parentCheckTimer = 1;

enum class WindowKind {
    Own,      // the demo's window, or its full screen
    Screens,  // a screensaver over every display
    Preview,  // a screensaver's child window in another program's window
};

struct Win32Window {
    WindowKind kind = WindowKind::Own;
    HWND window = nullptr;
    HWND parent = nullptr;  // the preview's
    HANDLE thread = nullptr;
    HANDLE opened = nullptr;                    // set by the window thread once the window exists, or could not
    // The client area as the window thread last saw it (a minimised window keeps the size it had),
    // in the display's pixels whatever the DPI awareness of the thread that asks.
    std::atomic<int32_t> clientWidth{0}, clientHeight{0};
    // What the window thread creates.
    DWORD style = 0, exStyle = 0;
    RECT frame{};  // the whole window, in screen coordinates
    bool highPriority = false;
    // The display whose mode was switched for full screen, to be restored at the end.
    bool displaySwitched = false;
    char displayDevice[CCHDEVICENAME] = {};
    bool pointerClipped = false;
    bool pointerHidden = false;  // by the screensaver's window, on the window thread
    POINT pointerOrigin{};       // where the screensaver's window first saw the pointer
    bool pointerSeen = false;    // pointerOrigin is known
    bool closing = false;        // windowEnd destroys the window
    bool timerRaised = false;    // timeBeginPeriod(1) granted, to be given back at the end
};

Win32Window& state() {
    static Win32Window instance;
    return instance;
}

// A key without a character is named by its scan code (its virtual key when it has none).
WindowKey keyWithoutCharacter(WPARAM virtualKey, LPARAM flags) {
    BYTE scanCode = static_cast<BYTE>((flags >> 16) & 0xFF);
    return extendedKey(static_cast<char>(scanCode ? scanCode : static_cast<BYTE>(virtualKey)));
}

bool hasCharacter(WPARAM virtualKey) { return MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR) != 0; }

void showPointer(bool visible) {
    // The display count is this thread's; move it just across the threshold.
    if (visible)
        while (ShowCursor(TRUE) < 0) {
        }
    else
        while (ShowCursor(FALSE) >= 0) {
        }
}

void endRun() { pushWindowKey(extendedKey(windowCloseKeyCode)); }

bool coversScreens() { return state().kind == WindowKind::Screens; }

// The screensaver's pointer, at a position of the window's client area, is farther than the
// slack from where the window first saw it: when it opened, or where it could not tell then (a
// desktop that does not say), at the first move.
bool pointerTravelled(HWND window, LPARAM position) {
    Win32Window& s = state();
    POINT now{static_cast<SHORT>(LOWORD(position)), static_cast<SHORT>(HIWORD(position))};
    ClientToScreen(window, &now);
    if (!s.pointerSeen) {
        s.pointerOrigin = now;
        s.pointerSeen = true;
    }
    const POINT& origin = s.pointerOrigin;
    return now.x - origin.x > pointerSlack || origin.x - now.x > pointerSlack || now.y - origin.y > pointerSlack ||
           origin.y - now.y > pointerSlack;
}

// The preview's parent is gone (the run ends), or has another size (the preview follows it).
void checkParent(HWND window) {
    HWND parent = state().parent;
    RECT area{}, own{};
    if (!IsWindow(parent)) {
        KillTimer(window, parentCheckTimer);
        endRun();
    } else if (GetClientRect(parent, &area) && GetClientRect(window, &own) &&
               (area.right != own.right || area.bottom != own.bottom)) {
        SetWindowPos(window, nullptr, 0, 0, area.right, area.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void recordClientSize(HWND window) {
    RECT client{};
    if (!GetClientRect(window, &client)) return;
    state().clientWidth = client.right - client.left;
    state().clientHeight = client.bottom - client.top;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        // Windows also sends one where the pointer already is, when the window appears under it.
        if (coversScreens() && pointerTravelled(window, lParam)) endRun();
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        if (coversScreens()) endRun();
        break;
    case WM_ACTIVATEAPP:
        // Keys go to whichever program is active now: the screensaver would never hear them.
        if (coversScreens() && !wParam) endRun();
        break;
    case WM_SETCURSOR:
        if (!coversScreens()) break;
        SetCursor(nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam == parentCheckTimer) checkParent(window);
        return 0;
    case WM_CLOSE:
        // The close box is a key; the window stays open until the end.
        pushWindowKey(extendedKey(windowCloseKeyCode));
        return 0;
    case WM_CHAR:
    case WM_DEADCHAR: pushWindowKey(characterKey(static_cast<char>(wParam))); return 0;
    case WM_SYSCHAR:
        // Alt with a character, Alt+Enter among them: a key, never a switch of modes.
        pushWindowKey(characterKey(static_cast<char>(wParam)));
        return 0;
    case WM_KEYDOWN:
        // Character keys arrive as WM_CHAR after TranslateMessage.
        if (!hasCharacter(wParam)) pushWindowKey(keyWithoutCharacter(wParam, lParam));
        return 0;
    case WM_SYSKEYDOWN:
        if (!hasCharacter(wParam)) pushWindowKey(keyWithoutCharacter(wParam, lParam));
        break;  // Alt+F4 still becomes WM_CLOSE
    case WM_SYSCOMMAND:
        // No maximising, whatever asks for it.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
        break;
    case WM_ACTIVATE:
        if (state().highPriority)
            SetThreadPriority(GetCurrentThread(),
                              LOWORD(wParam) != WA_INACTIVE ? THREAD_PRIORITY_ABOVE_NORMAL : THREAD_PRIORITY_NORMAL);
        break;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED) recordClientSize(window);
        break;
    case WM_ERASEBKGND: return 1;  // WM_PAINT covers the whole update region
    case WM_PAINT: {
        // The frames are the caller's; until the next one the window shows black.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        if (dc) FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        EndPaint(window, &paint);
        return 0;
    }
    case showPointerMessage: showPointer(wParam != 0); return 0;
    case closeWindowMessage:
        state().closing = true;
        if (state().pointerHidden) showPointer(true);
        DestroyWindow(window);
        // A preview whose parent is gone may not be destroyed; the loop ends all the same.
        PostQuitMessage(0);
        return 0;
    case WM_DESTROY:
        // Destroyed by anyone but windowEnd: with its parent, for a preview.
        if (!state().closing) endRun();
        PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI windowThread(LPVOID) {
    Win32Window& s = state();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = windowClassName;
    RegisterClassExA(&windowClass);
    const RECT& f = s.frame;
    s.window = CreateWindowExA(s.exStyle, windowClassName, "", s.style, f.left, f.top, f.right - f.left,
                               f.bottom - f.top, s.parent, nullptr, instance, nullptr);
    if (s.window) recordClientSize(s.window);
    if (s.window && s.kind == WindowKind::Preview) {
        SetTimer(s.window, parentCheckTimer, parentCheckInterval, nullptr);
    } else if (s.window) {
        if (s.kind == WindowKind::Screens) {
            // The display count of the pointer belongs to this thread, which owns the window.
            showPointer(false);
            s.pointerHidden = true;
        }
        ShowWindow(s.window, SW_SHOW);
        UpdateWindow(s.window);
        SetForegroundWindow(s.window);
    }
    SetEvent(s.opened);
    if (!s.window) return 1;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}

// The display that holds the pointer; the primary one when that cannot be told.
HMONITOR displayUnderPointer(MONITORINFOEXA* info) {
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    HMONITOR monitor = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
    info->cbSize = sizeof *info;
    if (!monitor || !GetMonitorInfoA(monitor, info)) {
        info->rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info->szDevice[0] = 0;
    }
    return monitor;
}

// Switches the display to width × height at 32 bits per pixel; true when it was switched.
bool switchDisplay(const char* device, int32_t width, int32_t height) {
    DEVMODEA mode{};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = static_cast<DWORD>(width);
    mode.dmPelsHeight = static_cast<DWORD>(height);
    mode.dmBitsPerPel = 32;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    return ChangeDisplaySettingsExA(device[0] ? device : nullptr, &mode, nullptr, CDS_FULLSCREEN, nullptr) ==
           DISP_CHANGE_SUCCESSFUL;
}

void restoreDisplay() {
    Win32Window& s = state();
    if (!s.displaySwitched) return;
    ChangeDisplaySettingsExA(s.displayDevice[0] ? s.displayDevice : nullptr, nullptr, nullptr, 0, nullptr);
    s.displaySwitched = false;
}

[[noreturn]] void endWithoutWindow(const char* why) {
    std::fprintf(stderr, "deluge: the window could not be opened: %s\n", why);
    windowEnd(0);
}

// Creates the window that state() describes on its own thread, with the timer at 1 ms; a window
// that cannot be made ends the process.
void startWindowThread() {
    Win32Window& s = state();
    // Every way out from here on passes windowEnd, which gives the resolution back.
    s.timerRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
    s.opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!s.opened) endWithoutWindow("no event for the window thread");
    s.thread = CreateThread(nullptr, 0, windowThread, nullptr, 0, nullptr);
    if (!s.thread) endWithoutWindow("the window thread could not be started");
    WaitForSingleObject(s.opened, INFINITE);
    if (!s.window) endWithoutWindow("CreateWindowEx failed");
}

// A screensaver's window is aware of DPI (its program's manifest says so), so that it covers the
// display's real pixels; the rain's fonts are sized in points for 96 DPI, so the thread that draws
// it, this one, is told 96 from here on (Windows 10 1607 on; SetThreadDpiAwarenessContext is
// looked up, as older Windows has none, and is then unaware of DPI as a whole).
void drawAtStandardDpi() {
    using SetContext = HANDLE(WINAPI*)(HANDLE);
    const auto unaware = reinterpret_cast<HANDLE>(intptr_t(-1));  // DPI_AWARENESS_CONTEXT_UNAWARE
    HMODULE user = GetModuleHandleA("user32.dll");
    FARPROC found = user ? GetProcAddress(user, "SetThreadDpiAwarenessContext") : nullptr;
    SetContext setContext = nullptr;
    static_assert(sizeof setContext == sizeof found);
    std::memcpy(&setContext, &found, sizeof found);
    if (setContext) setContext(unaware);
}

// A screensaver's process serves a user who is away, or another program's window: a box of the
// system's (a sound library that is no library) would wait where nobody answers it.
void showNoSystemBoxes() { SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX); }

}  // namespace

void windowDesktopSize(int32_t* width, int32_t* height) {
    if (width) *width = GetSystemMetrics(SM_CXSCREEN);
    if (height) *height = GetSystemMetrics(SM_CYSCREEN);
}

void windowSelectBackend(const char*) {
    // Every window of this library is an ordinary GDI window, which is what "GDI" asks for.
}

bool windowOpen(int32_t width, int32_t height, int32_t, int32_t, uint32_t modeFlags, int32_t) {
    Win32Window& s = state();
    if (s.thread) return false;
    if (width <= 0 || height <= 0) endWithoutWindow("the requested size is empty");
    s.highPriority = modeFlags & windowHighPriority;

    MONITORINFOEXA display{};
    HMONITOR monitor = displayUnderPointer(&display);
    if (modeFlags & windowFullScreen) {
        // A borderless pop-up over the whole display, switched to the requested mode.
        lstrcpynA(s.displayDevice, display.szDevice, CCHDEVICENAME);
        s.displaySwitched = switchDisplay(s.displayDevice, width, height);
        if (s.displaySwitched && monitor) GetMonitorInfoA(monitor, &display);
        s.style = WS_POPUP;
        s.exStyle = WS_EX_TOPMOST | WS_EX_APPWINDOW;
        const RECT& m = display.rcMonitor;
        s.frame = RECT{m.left, m.top, m.left + width, m.top + height};
    } else {
        // A caption with the window menu, close and minimise boxes; no maximise box and no
        // sizing border (this library never toggles to full screen, windowNoSwitching or not).
        s.style = (modeFlags & windowFrameless) ? WS_POPUP : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        s.exStyle = WS_EX_APPWINDOW;
        RECT outer{0, 0, width, height};
        AdjustWindowRectEx(&outer, s.style, FALSE, s.exStyle);
        const RECT& m = display.rcMonitor;
        LONG outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
        LONG left = m.left + (m.right - m.left - outerWidth) / 2;
        LONG top = m.top + (m.bottom - m.top - outerHeight) / 2;
        s.frame = RECT{left, top, left + outerWidth, top + outerHeight};
    }
    startWindowThread();
    return true;
}

bool windowCoverScreens() {
    Win32Window& s = state();
    if (s.thread) return false;
    // One screensaver over the screens at a time; the handle is kept until the process ends.
    HANDLE running = CreateMutexA(nullptr, FALSE, "The DELUGE screensaver over the screens");
    if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(running);
        return false;
    }
    showNoSystemBoxes();
    s.kind = WindowKind::Screens;
    s.style = WS_POPUP;
    // No button on the task bar.
    s.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    LONG left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    s.frame = RECT{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN), top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    s.pointerSeen = GetCursorPos(&s.pointerOrigin) != 0;
    startWindowThread();
    drawAtStandardDpi();
    return true;
}

int32_t windowDotsPerInch() {
    // GetDpiForMonitor is looked up, not linked: Windows before 8.1 has no shcore.dll.
    using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int effectiveDpi = 0;  // MDT_EFFECTIVE_DPI: the display's scaling as the user set it
    UINT x = 0, y = 0;
    if (HMODULE shcore = LoadLibraryA("shcore.dll")) {
        FARPROC found = GetProcAddress(shcore, "GetDpiForMonitor");
        DpiForMonitor dpiForMonitor = nullptr;
        static_assert(sizeof dpiForMonitor == sizeof found);
        std::memcpy(&dpiForMonitor, &found, sizeof found);
        HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        if (!dpiForMonitor || dpiForMonitor(primary, effectiveDpi, &x, &y) != S_OK) y = 0;
        FreeLibrary(shcore);
    }
    if (y == 0) {
        HDC screen = GetDC(nullptr);
        int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) ReleaseDC(nullptr, screen);
        y = dpi > 0 ? UINT(dpi) : 0;
    }
    return y > 0 && y < 10000 ? int32_t(y) : 96;
}

bool windowAttach(uint64_t id) {
    Win32Window& s = state();
    if (s.thread || id == 0 || id > UINTPTR_MAX) return false;
    HWND parent = reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
    RECT area{};
    if (!IsWindow(parent) || !GetClientRect(parent, &area)) return false;
    showNoSystemBoxes();
    s.kind = WindowKind::Preview;
    s.parent = parent;
    // Disabled, it takes no input: clicks and keys stay with the window it shows in.
    s.style = WS_CHILD | WS_VISIBLE | WS_DISABLED;
    s.exStyle = 0;
    s.frame = RECT{0, 0, area.right, area.bottom};
    startWindowThread();
    drawAtStandardDpi();
    return true;
}

void windowSetTitle(const char* title) {
    if (state().window) SetWindowTextA(state().window, title ? title : "");
}

void windowClientSize(int32_t* width, int32_t* height) {
    const Win32Window& s = state();
    if (width) *width = s.window ? s.clientWidth.load() : 0;
    if (height) *height = s.window ? s.clientHeight.load() : 0;
}

HWND windowNativeHandle() { return state().window; }

void windowSetMousePointer(int32_t x, int32_t y, int32_t visibility, int32_t clipping) {
    Win32Window& s = state();
    if (!s.window) return;
    RECT client{};
    GetClientRect(s.window, &client);
    LONG right = client.right > 0 ? client.right - 1 : 0, bottom = client.bottom > 0 ? client.bottom - 1 : 0;
    POINT point{x < 0 ? 0 : (x > right ? right : x), y < 0 ? 0 : (y > bottom ? bottom : y)};
    ClientToScreen(s.window, &point);
    SetCursorPos(point.x, point.y);
    // The pointer's display count belongs to the thread that owns the window.
    SendMessageA(s.window, showPointerMessage, visibility ? 1 : 0, 0);
    if (clipping > 0) {
        POINT topLeft{0, 0}, bottomRight{client.right, client.bottom};
        ClientToScreen(s.window, &topLeft);
        ClientToScreen(s.window, &bottomRight);
        RECT area{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
        s.pointerClipped = ClipCursor(&area) != 0;
    } else if (clipping == 0) {
        ClipCursor(nullptr);
        s.pointerClipped = false;
    }
}

// The window thread pumps the events and fills the keyboard buffer itself.
void pumpWindowEvents() {}

void windowEnd(int32_t status) {
    Win32Window& s = state();
    if (s.window) {
        PostMessageA(s.window, closeWindowMessage, 0, 0);
        WaitForSingleObject(s.thread, 2000);
        s.window = nullptr;
    }
    restoreDisplay();
    if (s.pointerClipped) ClipCursor(nullptr);
    if (s.timerRaised) {
        timeEndPeriod(1);
        s.timerRaised = false;
    }
    ExitProcess(static_cast<UINT>(status));
}
