// LoadLibraryA, GetProcAddress and FreeLibrary in a web page, which loads no code at run time:
// "fmod.dll" is the sound library linked into the program. The file of that name in the working
// folder (the page's data) still decides whether it loads, so that a page without it behaves as
// a folder without the library does.
#include <sys/stat.h>

#include <cstring>

#include "platform/soundlib/sound_library.h"
#include "platform/win32/win32.h"

namespace {

struct EntryPoint {
    const char* decorated;  // as a 32-bit Windows library exports it
    const char* plain;
    FARPROC proc;
};

template <typename Function> FARPROC procOf(Function* function) {
    FARPROC proc = nullptr;
    static_assert(sizeof proc == sizeof function);
    std::memcpy(&proc, &function, sizeof proc);
    return proc;
}

const EntryPoint entryPoints[] = {
    {"_FSOUND_Init@12", "FSOUND_Init", procOf(FSOUND_Init)},
    {"_FSOUND_Close@0", "FSOUND_Close", procOf(FSOUND_Close)},
    {"_FMUSIC_LoadSong@4", "FMUSIC_LoadSong", procOf(FMUSIC_LoadSong)},
    {"_FMUSIC_FreeSong@4", "FMUSIC_FreeSong", procOf(FMUSIC_FreeSong)},
    {"_FMUSIC_PlaySong@4", "FMUSIC_PlaySong", procOf(FMUSIC_PlaySong)},
    {"_FMUSIC_SetMasterVolume@8", "FMUSIC_SetMasterVolume", procOf(FMUSIC_SetMasterVolume)},
    {"_FMUSIC_SetLooping@8", "FMUSIC_SetLooping", procOf(FMUSIC_SetLooping)},
};

const char* const soundLibraryFile = "fmod.dll";
int soundLibraryHandle;  // its address is the handle

HMODULE soundLibrary() { return reinterpret_cast<HMODULE>(&soundLibraryHandle); }

}  // namespace

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    if (!fileName || std::strcmp(fileName, soundLibraryFile) != 0) return nullptr;
    struct stat file {};
    return stat(fileName, &file) == 0 && S_ISREG(file.st_mode) ? soundLibrary() : nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    // Windows takes values below 0x10000 for ordinals, but WebAssembly's static data, names
    // included, lies at such addresses: every value is a name here. Reading one that is not
    // stays inside the program's memory and matches no entry point.
    if (module != soundLibrary() || !procName) return nullptr;
    for (const EntryPoint& entry : entryPoints)
        if (std::strcmp(procName, entry.decorated) == 0 || std::strcmp(procName, entry.plain) == 0) return entry.proc;
    return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) { return module == soundLibrary() ? TRUE : FALSE; }
