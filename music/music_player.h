#pragma once
// The MusicPlayer: binds the sound library "fmod.dll" of the working folder at run time and
// plays the module "kv-deluge.it" in a loop from start-up to shutdown. The library is required,
// the module is not: without the module, or without sound output, the demo runs silently.
#include <cstdint>

#include "platform/win32/win32.h"

// The entry points as the demo calls them: every argument a 32-bit value (the song a handle),
// results in the low bits of a 32-bit register.
typedef int(WINAPI* SoundInitProc)(int mixRate, int softwareChannels, unsigned int flags);
typedef void*(WINAPI* LoadSongProc)(const char* fileName);
typedef int(WINAPI* SetMasterVolumeProc)(void* song, int volume);
typedef int(WINAPI* SetLoopingProc)(void* song, int looping);
typedef int(WINAPI* PlaySongProc)(void* song);
typedef int(WINAPI* FreeSongProc)(void* song);
typedef void(WINAPI* SoundCloseProc)();

// The bound library and what it plays; all zero before bindMusicLibrary and after
// unloadMusicLibrary.
struct MusicPlayer {
    HMODULE library = nullptr;
    SoundInitProc soundInit = nullptr;
    LoadSongProc loadSong = nullptr;
    SetMasterVolumeProc setMasterVolume = nullptr;
    SetLoopingProc setLooping = nullptr;
    PlaySongProc playSong = nullptr;
    FreeSongProc freeSong = nullptr;
    SoundCloseProc soundClose = nullptr;
    int32_t musicStarted = 0;  // -1 once the module was found and the sound output is ready
    void* song = nullptr;      // what the load answered, null included
};

// Loads "fmod.dll" and looks up its seven entry points. When the working folder has no such
// file it shows "Cannot find fmod.dll!" and ends the process with status 0.
void bindMusicLibrary(MusicPlayer& player);

// Whether `folder` holds a sound library file that bindMusicLibrary can read and, when
// `moduleNeeded`, a module file that startMusic can: what a program that must never show a box
// checks before it binds.
bool musicFilesIn(const char* folder, bool moduleNeeded = true);

// Opens the sound output and plays the module, looping, when the module file is there.
void startMusic(MusicPlayer& player);

// As startMusic, for the doors that let the user choose the module: `module` (a path; null for
// none) plays in place of kv-deluge.it when the sound library takes it. False when it was given
// and could not be played, because it cannot be read or the library refuses it (its song is
// null): kv-deluge.it plays in its place then, where it can.
bool startMusicWith(MusicPlayer& player, const char* module);

// Frees the song and closes the sound output, when music was started.
void stopMusic(MusicPlayer& player);

// Unloads the library, whether or not music was started.
void unloadMusicLibrary(MusicPlayer& player);
