#include "app/rain_door.h"

#include <cstdio>
#include <string>

#include "app/frame_loop.h"
#include "app/rain_session.h"
#include "app/saver_music.h"
#include "platform/window/window.h"

namespace {

void playMusic(MusicPlayer& music, bool play, const char* silentNotice) {
    if (!play) stopSaverMusic(music);
    else if (!startSaverMusic(music) && silentNotice) std::fputs(silentNotice, stderr);
}

// Whether two settings draw the same rain: the label, the music and the frame rate are taken up
// by the running rain; anything else makes it anew.
bool drawnAlike(RainSettings a, const RainSettings& b) {
    a.labelShown = b.labelShown;
    a.music = b.music;
    a.maxFrameRate = b.maxFrameRate;
    return a == b;
}

// Takes up settings handed over while the rain runs, in place of `running`.
void takeUp(const RainSettings& handed, RainSettings& running, Rain& rain, FramePacer& pacer, MusicPlayer& music,
            const char* silentNotice) {
    if (handed.music != running.music) playMusic(music, handed.music, silentNotice);
    pacer.labelShown = handed.labelShown;
    if (!pacer.labelShown) pacer.label.clear();
    pacer.targetFps = handed.maxFrameRate;
    if (!drawnAlike(handed, running)) {
        rain.scale = handed.scale;
        ScreenSize client{};
        windowClientSize(&client.width, &client.height);
        reshapeRain(rain, client);
    }
    running = handed;
}

}  // namespace

void runRainDoor(const RainSettings& settings, const char* silentNotice, RainSettingsReader readHanded) {
    RainSettings running = settings;
    MusicPlayer music;
    if (running.music) playMusic(music, true, silentNotice);
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    RainSession session;
    if (!openRainSession(session, windowNativeHandle(), client, running.scale)) {
        // Without GDI+ nothing can be drawn.
        stopSaverMusic(music);
        windowEnd(0);
    }
    FramePacer pacer;
    pacer.labelShown = running.labelShown;
    pacer.targetFps = running.maxFrameRate;
    std::string handed;
    while (runFrameLoop(session.rain, pacer, WindowSizing::Followed, readHanded ? &handed : nullptr) ==
           FrameLoopEnd::Settings)
        takeUp(readHanded(handed.c_str()), running, session.rain, pacer, music, silentNotice);
    stopSaverMusic(music);
    closeRainSession(session);
    windowEnd(0);
}
