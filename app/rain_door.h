#pragma once
// The run of every door of the rain but the demo: the screensaver (app/saver.cpp), the Windows
// screensaver (app/scr.cpp), the wallpaper page (app/rain_page.cpp) and the frame tool's runs
// with settings, each once it has opened or taken its window.
#include "app/frame_loop.h"
#include "app/rain_session.h"
#include "app/rain_settings.h"
#include "music/music_player.h"

// What a door's run keeps (a headless run looks into it from the window library's hooks).
struct RainDoorRun {
    MusicPlayer music;
    RainSession session;
    FramePacer pacer;
};

// How a door reads a settings text that its window's host hands over while the rain runs: each
// setting from its default, as the door read its first ones.
using RainSettingsReader = RainSettings (*)(const char* text);

// The music started when the settings ask for it (from beside the program; where it cannot play,
// `silentNotice`, when given, is written on stderr), the rain run in the open window as the
// settings say, following the window's size, until a key; then the music stopped, the rain
// released, GDI+ shut down and the process ended with status 0. Given `readHanded`, settings
// that the window's host hands over are read with it and taken up between frames: the music
// started or stopped, the label shown or not, the frame rate capped anew, and the rain made
// anew, as a resize makes it, when it is drawn otherwise (a new scale, look or module).
[[noreturn]] void runRainDoor(RainDoorRun& run, const RainSettings& settings, const char* silentNotice = nullptr,
                              RainSettingsReader readHanded = nullptr);

// The same over a run of its own.
[[noreturn]] void runRainDoor(const RainSettings& settings, const char* silentNotice = nullptr,
                              RainSettingsReader readHanded = nullptr);
