// Plays "kv-deluge.it" of the working folder (or the module named) through the "fmod.dll" there,
// with the demo's calls and arguments, for the given seconds; then frees the song and closes the
// output. The same source is built for Linux and for Windows, so that the two sound libraries can
// be compared on what they play (tests/drivers/wine-demo.sh).
//
//   play-module SECONDS [MODULE]
//
// Status: 0 played, 1 usage, 2 no library or an entry point missing, 3 FSOUND_Init answered 0,
// 4 no song.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#define SOUND_CALL __attribute__((stdcall))
#else
#include <dlfcn.h>
#include <unistd.h>
#define SOUND_CALL
#endif

namespace {

using InitProc = signed char(SOUND_CALL*)(int, int, unsigned int);
using LoadSongProc = void*(SOUND_CALL*)(const char*);
using SongIntProc = signed char(SOUND_CALL*)(void*, int);
using SongProc = signed char(SOUND_CALL*)(void*);
using CloseProc = void(SOUND_CALL*)();

// The entry point by the name the demo looks up on Windows, or by its plain name on Linux.
template <typename Proc> Proc entry(void* library, const char* decorated, const char* plain) {
    void* address = nullptr;
#if defined(_WIN32)
    (void)plain;
    FARPROC found = GetProcAddress(static_cast<HMODULE>(library), decorated);
    std::memcpy(&address, &found, sizeof address);
#else
    (void)decorated;
    address = dlsym(library, plain);
#endif
    Proc proc = nullptr;
    std::memcpy(&proc, &address, sizeof proc);
    return proc;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || std::atof(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: play-module SECONDS [MODULE]\n");
        return 1;
    }
    int milliseconds = int(std::atof(argv[1]) * 1000);
#if defined(_WIN32)
    void* library = LoadLibraryA("fmod.dll");
#else
    void* library = dlopen("./fmod.dll", RTLD_NOW | RTLD_LOCAL);
#endif
    if (!library) {
        std::fprintf(stderr, "play-module: cannot load fmod.dll\n");
        return 2;
    }
    auto init = entry<InitProc>(library, "_FSOUND_Init@12", "FSOUND_Init");
    auto loadSong = entry<LoadSongProc>(library, "_FMUSIC_LoadSong@4", "FMUSIC_LoadSong");
    auto setVolume = entry<SongIntProc>(library, "_FMUSIC_SetMasterVolume@8", "FMUSIC_SetMasterVolume");
    auto setLooping = entry<SongIntProc>(library, "_FMUSIC_SetLooping@8", "FMUSIC_SetLooping");
    auto play = entry<SongProc>(library, "_FMUSIC_PlaySong@4", "FMUSIC_PlaySong");
    auto freeSong = entry<SongProc>(library, "_FMUSIC_FreeSong@4", "FMUSIC_FreeSong");
    auto close = entry<CloseProc>(library, "_FSOUND_Close@0", "FSOUND_Close");
    if (!init || !loadSong || !setVolume || !setLooping || !play || !freeSong || !close) {
        std::fprintf(stderr, "play-module: fmod.dll lacks an entry point\n");
        return 2;
    }
    if ((init(44100, 32, 0) & 0xFF) == 0) {
        std::fprintf(stderr, "play-module: FSOUND_Init answered 0\n");
        return 3;
    }
    void* song = loadSong(argc == 3 ? argv[2] : "kv-deluge.it");
    if (!song) {
        std::fprintf(stderr, "play-module: no song\n");
        close();
        return 4;
    }
    setVolume(song, 128);
    setLooping(song, -1);
    play(song);
#if defined(_WIN32)
    Sleep(DWORD(milliseconds));
#else
    usleep(useconds_t(milliseconds) * 1000);
#endif
    freeSong(song);
    close();
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
    return 0;
}
