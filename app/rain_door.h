#pragma once
// The run of every door of the rain but the demo: the screensaver (app/saver.cpp), the Windows
// screensaver (app/scr.cpp) and the wallpaper page (app/rain_page.cpp), each once it has opened
// or taken its window.
#include "app/rain_settings.h"

// The music started when the settings ask for it (from beside the program; where it cannot play,
// `silentNotice`, when given, is written on stderr), the rain run in the open window at the
// settings' scale and label, following the window's size, until a key; then the music stopped,
// the rain released, GDI+ shut down and the process ended with status 0.
[[noreturn]] void runRainDoor(const RainSettings& settings, const char* silentNotice = nullptr);
