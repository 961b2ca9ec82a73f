#pragma once
// The MusicPlayer: binds the sound library "fmod.dll" of the working folder at run time and
// plays the module "kv-deluge.it" in a loop from start-up to shutdown. The library is required,
// the module is not: without the module, or without sound output, the demo runs silently.

// Loads "fmod.dll" and looks up its seven entry points. When the working folder has no such
// file it shows "Cannot find fmod.dll!" and ends the process with status 0.
void bindMusicLibrary();

// Whether `folder` holds a sound library file that bindMusicLibrary can read and a module file
// that startMusic can: what a program that must never show a box checks before it binds.
bool musicFilesIn(const char* folder);

// Opens the sound output and plays the module, looping, when the module file is there.
void startMusic();

// Frees the song and closes the sound output, when music was started.
void stopMusic();

// Unloads the library, whether or not music was started.
void unloadMusicLibrary();
