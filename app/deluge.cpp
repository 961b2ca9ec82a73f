#include "app/deluge.h"

#include <string>

#include "app/display_mode.h"
#include "app/frame_loop.h"
#include "app/rain.h"
#include "app/rain_session.h"
#include "music/music_player.h"
#include "platform/win32/win32.h"
#include "platform/window/window.h"
#include "render/glyph_atlas.h"
#include "render/render_surfaces.h"

namespace {

constexpr UINT questionType = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;  // 0x40024
constexpr uint32_t openFlags = windowNoSwitching | windowHighPriority;  // 0x84, added to modeFlags

bool fullScreen = false;
uint32_t modeFlags = 0;
HWND windowHandle = nullptr;
std::string windowTitle = "The DELUGE v1.42 by QAX";

void startUp() {
    bindMusicLibrary();
    fullScreen = MessageBoxA(nullptr, "Run in fullscreen mode?", "Question", questionType) == IDYES;
    int32_t desktopWidth = 0, desktopHeight = 0;
    windowDesktopSize(&desktopWidth, &desktopHeight);
    DisplayMode mode = chooseDisplayMode(fullScreen, desktopWidth, desktopHeight);
    setRainSizes(mode.window, mode.render);
    modeFlags = mode.modeFlags;
    // Without GDI+ nothing can be drawn: the run ends before any window opens.
    if (!startRainGraphics()) windowEnd(0);
    startMusic();
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    initGlyphMetrics();
    windowSelectBackend("GDI");
    windowOpen(WindowSize.width, WindowSize.height, 32, 1, modeFlags | openFlags, 0);
    windowSetTitle(windowTitle.c_str());
    windowHandle = windowNativeHandle();
    buildRain(windowHandle);
    // The pointer goes to the top-left corner and is hidden; −1 leaves its confinement alone.
    if (fullScreen) windowSetMousePointer(-1, -1, 0, -1);
}

void shutDown() {
    stopMusic();
    releaseRain();
    endRainGraphics();
    windowSetMousePointer(-1, -1, 1, -1);
    unloadMusicLibrary();
    freeRainTables();
    windowTitle.clear();
    windowTitle.shrink_to_fit();
}

}  // namespace

void runDeluge() {
    startUp();
    runFrameLoop();
    shutDown();
    windowEnd(0);
}
