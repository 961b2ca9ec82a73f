#include "app/frame_loop.h"

#include "platform/window/window.h"

namespace {

constexpr double labelPeriod = 0.99;  // the label is renewed when more than this has passed

void followWindowSize(Rain& rain) {
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    const ScreenSize drawn = rain.surfaces.WindowSize;
    if (client.width != drawn.width || client.height != drawn.height) reshapeRain(rain, client);
}

}  // namespace

void formatFpsLabel(std::string& label, double fps) {
    char digits[16];
    windowFormatNumber(digits, sizeof digits, fps, "0#");
    label = digits;
    label += " fps";
}

FrameLoopEnd runFrameLoop(Rain& rain, FramePacer& pacer, WindowSizing sizing, std::string* handedSettings) {
    pacer.labelTime = windowTimer();
    for (;;) {
        drawRainFrame(rain, pacer.label.c_str());
        if (windowTimer() - pacer.labelTime > labelPeriod) {
            if (pacer.labelShown) formatFpsLabel(pacer.label, pacer.fps);
            pacer.labelTime = windowTimer();
        }
        windowSleep(nextSleepMs(pacer.limiter, pacer.targetFps, pacer.fps));
        // The key is used up; nothing else reads it.
        if (windowPollKey().length != 0) return FrameLoopEnd::Key;
        if (handedSettings && windowTakeSettings(*handedSettings)) return FrameLoopEnd::Settings;
        if (sizing == WindowSizing::Followed) followWindowSize(rain);
    }
}
