#include "app/rain_door.h"

#include <cstdio>

#include "app/saver_music.h"
#include "platform/window/window.h"

void runRainDoor(RainDoorRun& run, const RainSettings& settings, const char* silentNotice) {
    if (settings.music && !startSaverMusic(run.music, settings.module) && silentNotice)
        std::fputs(silentNotice, stderr);
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    if (!openRainSession(run.session, windowNativeHandle(), client, settings)) {
        // Without GDI+ nothing can be drawn.
        stopSaverMusic(run.music);
        windowEnd(0);
    }
    run.pacer.labelShown = settings.labelShown;
    runFrameLoop(run.session.rain, run.pacer, WindowSizing::Followed);
    stopSaverMusic(run.music);
    closeRainSession(run.session);
    windowEnd(0);
}

void runRainDoor(const RainSettings& settings, const char* silentNotice) {
    RainDoorRun run;
    runRainDoor(run, settings, silentNotice);
}
