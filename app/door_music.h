#pragma once
// Music for every door but the demo: the screensavers, the wallpaper page and the frame tool's
// own settings (app/rain_door.cpp), and the saver's rain on the desktop's layers. A screensaver's
// daemon starts it in a working folder of its own choosing, so the sound library and the module
// are looked for beside the program, or, in the installed layout (PREFIX/libexec/xscreensaver/),
// in the demo's folder PREFIX/lib/deluge. A door never shows a box: where no folder has both
// files readable it stays silent.
#include <string>

#include "music/music_player.h"

// Enters the folder that holds both files (or the sound library alone, when `module` names a
// module of the user's) and starts the music from there, playing `module` (a full path; "":
// kv-deluge.it). A module the sound library does not play is said in a line
// (sayRainSettingLine), and kv-deluge.it plays in its place where it lies beside the library.
// False, with nothing started and the working folder unchanged, when there is no such folder.
bool startDoorMusic(MusicPlayer& player, const std::string& module);

// Stops the music and unloads the sound library, when startDoorMusic started them.
void stopDoorMusic(MusicPlayer& player);
