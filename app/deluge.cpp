#include "app/deluge.h"

#include "app/display_mode.h"
#include "app/rain_session.h"
#include "platform/window/window.h"

namespace {

constexpr UINT questionType = MB_YESNO | MB_ICONQUESTION | MB_TOPMOST;  // 0x40024
constexpr uint32_t openFlags = windowNoSwitching | windowHighPriority;  // 0x84, added to modeFlags

void freeText(std::string& text) {
    text.clear();
    text.shrink_to_fit();
}

void startUp(DelugeRun& run) {
    bindMusicLibrary(run.music);
    run.fullScreen = MessageBoxA(nullptr, "Run in fullscreen mode?", "Question", questionType) == IDYES;
    int32_t desktopWidth = 0, desktopHeight = 0;
    windowDesktopSize(&desktopWidth, &desktopHeight);
    DisplayMode mode = chooseDisplayMode(run.fullScreen, desktopWidth, desktopHeight);
    setRainSizes(run.rain, mode.window, mode.render);
    run.modeFlags = mode.modeFlags;
    // Without GDI+ nothing can be drawn: the run ends before any window opens.
    if (!startRainGraphics(&run.gdiplusToken)) windowEnd(0);
    startMusic(run.music);
    SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
    windowSelectBackend("GDI");
    const ScreenSize window = run.rain.surfaces.WindowSize;
    windowOpen(window.width, window.height, 32, 1, run.modeFlags | openFlags, 0);
    windowSetTitle(run.windowTitle.c_str());
    run.windowHandle = windowNativeHandle();
    buildRain(run.rain, run.windowHandle);
    // The pointer goes to the top-left corner and is hidden; −1 leaves its confinement alone.
    if (run.fullScreen) windowSetMousePointer(-1, -1, 0, -1);
}

void shutDown(DelugeRun& run) {
    stopMusic(run.music);
    releaseRain(run.rain);
    endRainGraphics(run.gdiplusToken);
    windowSetMousePointer(-1, -1, 1, -1);
    unloadMusicLibrary(run.music);
    freeRainTables(run.rain);
    freeText(run.pacer.label);
    freeText(run.windowTitle);
}

}  // namespace

void runDeluge(DelugeRun& run) {
    startUp(run);
    runFrameLoop(run.rain, run.pacer, WindowSizing::Fixed);
    shutDown(run);
    windowEnd(0);
}
