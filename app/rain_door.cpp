#include "app/rain_door.h"

#include <cstdio>

#include "app/frame_loop.h"
#include "app/rain_session.h"
#include "app/saver_music.h"
#include "platform/window/window.h"

void runRainDoor(const RainSettings& settings, const char* silentNotice) {
    MusicPlayer music;
    if (settings.music && !startSaverMusic(music) && silentNotice) std::fputs(silentNotice, stderr);
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    RainSession session;
    if (!openRainSession(session, windowNativeHandle(), client, settings.scale)) {
        // Without GDI+ nothing can be drawn.
        stopSaverMusic(music);
        windowEnd(0);
    }
    FramePacer pacer;
    pacer.labelShown = settings.labelShown;
    runFrameLoop(session.rain, pacer, WindowSizing::Followed);
    stopSaverMusic(music);
    closeRainSession(session);
    windowEnd(0);
}
