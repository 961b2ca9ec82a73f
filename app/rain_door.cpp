#include "app/rain_door.h"

#include <cstdio>
#include <string>

#include "app/door_music.h"
#include "platform/window/window.h"

namespace {

void playMusic(MusicPlayer& music, const RainSettings& settings, const char* silentNotice) {
    if (!settings.music) stopDoorMusic(music);
    else if (!startDoorMusic(music, settings.module) && silentNotice) std::fputs(silentNotice, stderr);
}

// Whether two settings draw the same rain: the label, the music and the frame rate are taken up
// by the running rain; anything else makes it anew.
bool drawnAlike(RainSettings a, const RainSettings& b) {
    a.labelShown = b.labelShown;
    a.music = b.music;
    a.module = b.module;
    a.maxFrameRate = b.maxFrameRate;
    return a == b;
}

// Takes up settings handed over while the rain runs, in place of `running`.
void takeUp(const RainSettings& handed, RainSettings& running, RainDoorRun& run, const char* silentNotice) {
    if (handed.music != running.music || (handed.music && handed.module != running.module)) {
        stopDoorMusic(run.music);
        playMusic(run.music, handed, silentNotice);
    }
    run.pacer.labelShown = handed.labelShown;
    if (!run.pacer.labelShown) run.pacer.label.clear();
    run.pacer.targetFps = handed.maxFrameRate;
    if (!drawnAlike(handed, running)) {
        ScreenSize client{};
        windowClientSize(&client.width, &client.height);
        restyleRainSession(run.session, client, handed);
    }
    running = handed;
}

}  // namespace

void runRainDoor(RainDoorRun& run, const RainSettings& settings, const char* silentNotice,
                 RainSettingsReader readHanded) {
    RainSettings running = settings;
    if (running.music) playMusic(run.music, running, silentNotice);
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    if (!openRainSession(run.session, windowNativeHandle(), client, running)) {
        // Without GDI+ nothing can be drawn.
        stopDoorMusic(run.music);
        windowEnd(0);
    }
    run.pacer.labelShown = running.labelShown;
    run.pacer.targetFps = running.maxFrameRate;
    std::string handed;
    while (runFrameLoop(run.session.rain, run.pacer, WindowSizing::Followed, readHanded ? &handed : nullptr) ==
           FrameLoopEnd::Settings)
        takeUp(readHanded(handed.c_str()), running, run, silentNotice);
    stopDoorMusic(run.music);
    closeRainSession(run.session);
    windowEnd(0);
}

void runRainDoor(const RainSettings& settings, const char* silentNotice, RainSettingsReader readHanded) {
    RainDoorRun run;
    runRainDoor(run, settings, silentNotice, readHanded);
}
