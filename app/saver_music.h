#pragma once
// Music for a screensaver. A daemon starts it in a working folder of its own choosing, so the
// sound library and the module are looked for beside the program, or, in the installed layout
// (PREFIX/libexec/xscreensaver/), in the demo's folder PREFIX/lib/deluge. A screensaver never
// shows a box: where no folder has both files readable it stays silent.
#include "music/music_player.h"

// Enters the folder that holds both files and starts the music from there; false, with nothing
// started and the working folder unchanged, when there is no such folder.
bool startSaverMusic(MusicPlayer& player);

// Stops the music and unloads the sound library, when startSaverMusic started them.
void stopSaverMusic(MusicPlayer& player);
