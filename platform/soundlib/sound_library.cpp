// The sound library's songs: libopenmpt renders each playing song, and the sound output plays
// their sum from its own thread (sound_output.h). The main thread changes the song list and the
// songs' state only while it holds the output lock, so the output never sees a song half made
// or half freed.
#include "platform/soundlib/sound_library.h"

#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#if defined(_WIN32)
#include <windows.h>

#include <string>
#endif

#include "platform/soundlib/sound_output.h"

struct FMUSIC_MODULE {
    openmpt_module* module;
    int volume;  // 0..256
    bool playing;
    FMUSIC_MODULE* next;
};

namespace {

constexpr int minimumRate = 8000;
constexpr int maximumRate = 192000;
constexpr long largestModule = 64L << 20;  // bytes; no module comes near it
constexpr int mixFrames = 512;             // frames rendered per step of the callback

struct Songs {
    int rate = 0;                   // of the open output; 0 while it is closed
    FMUSIC_MODULE* list = nullptr;  // every loaded song, playing or not
};

Songs songs;

}  // namespace

// Runs on the output's thread with the output lock held.
void soundMix(int16_t* out, int frames) {
    float rendered[2 * mixFrames];
    float sum[2 * mixFrames];
    while (frames > 0) {
        int step = frames < mixFrames ? frames : mixFrames;
        for (int i = 0; i < 2 * step; ++i) sum[i] = 0.0f;
        for (FMUSIC_MODULE* song = songs.list; song; song = song->next) {
            if (!song->playing) continue;
            size_t got = openmpt_module_read_interleaved_float_stereo(song->module, songs.rate, size_t(step), rendered);
            // Fewer frames than asked: the song reached its end with looping off.
            if (got < size_t(step)) song->playing = false;
            float gain = float(song->volume) / 256.0f;
            for (size_t i = 0; i < 2 * got; ++i) sum[i] += rendered[i] * gain;
        }
        for (int i = 0; i < 2 * step; ++i) {
            float v = sum[i] < -1.0f ? -1.0f : sum[i] > 1.0f ? 1.0f : sum[i];
            out[i] = int16_t(std::lrint(v * 32767.0f));
        }
        out += 2 * step;
        frames -= step;
    }
}

namespace {

// A handle the caller holds is trusted only when it is in the list (only this thread changes it).
FMUSIC_MODULE* findSong(FMUSIC_MODULE* handle) {
    if (!handle) return nullptr;
    for (FMUSIC_MODULE* song = songs.list; song; song = song->next)
        if (song == handle) return song;
    return nullptr;
}

// A module file for reading. Names come in UTF-8, as the program keeps them; on Windows, where the
// C library takes names in the ANSI code page, a name that is not UTF-8 is taken as ANSI.
std::FILE* openModuleFile(const char* name) {
#if defined(_WIN32)
    int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length > 0) {
        std::wstring wide(size_t(length), L'\0');
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length);
        return _wfopen(wide.c_str(), L"rb");
    }
#endif
    return std::fopen(name, "rb");
}

// The whole file in memory and its size, or null and 0; the caller frees it.
void* readWholeFile(const char* name, size_t* size) {
    *size = 0;
    std::FILE* file = openModuleFile(name);
    if (!file) return nullptr;
    void* data = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length > 0 && length <= largestModule && std::fseek(file, 0, SEEK_SET) == 0) {
        data = std::malloc(size_t(length));
        if (data && std::fread(data, 1, size_t(length), file) != size_t(length)) {
            std::free(data);
            data = nullptr;
        }
    }
    std::fclose(file);
    if (data) *size = size_t(length);
    return data;
}

}  // namespace

signed char SOUNDLIB_CALL FSOUND_Init(int mixRate, int, unsigned int) {
    if (soundOutputIsOpen()) return 1;
    if (mixRate < minimumRate || mixRate > maximumRate) return 0;
    songs.rate = mixRate;
    if (!soundOutputOpen(mixRate)) {
        songs.rate = 0;
        return 0;
    }
    return 1;
}

void SOUNDLIB_CALL FSOUND_Close() {
    if (!soundOutputIsOpen()) return;
    // Once closed, the output's thread is gone and no other thread sees the songs.
    soundOutputClose();
    while (FMUSIC_MODULE* song = songs.list) {
        songs.list = song->next;
        openmpt_module_destroy(song->module);
        delete song;
    }
    songs = Songs{};
}

FMUSIC_MODULE* SOUNDLIB_CALL FMUSIC_LoadSong(const char* name) {
    if (!soundOutputIsOpen() || !name) return nullptr;
    size_t size = 0;
    void* data = readWholeFile(name, &size);
    if (!data) return nullptr;
    // The renderer's own log would go to stderr; a file it cannot read is simply a null song.
    openmpt_module* module = openmpt_module_create_from_memory2(
        data, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, nullptr, nullptr, nullptr);
    std::free(data);
    if (!module) return nullptr;
    openmpt_module_set_repeat_count(module, -1);
    FMUSIC_MODULE* song = new (std::nothrow) FMUSIC_MODULE{module, 256, false, nullptr};
    if (!song) {
        openmpt_module_destroy(module);
        return nullptr;
    }
    soundOutputLock();
    song->next = songs.list;
    songs.list = song;
    soundOutputUnlock();
    return song;
}

signed char SOUNDLIB_CALL FMUSIC_FreeSong(FMUSIC_MODULE* handle) {
    FMUSIC_MODULE* song = findSong(handle);
    if (!song) return 0;
    soundOutputLock();
    FMUSIC_MODULE** link = &songs.list;
    while (*link != song) link = &(*link)->next;
    *link = song->next;
    soundOutputUnlock();
    openmpt_module_destroy(song->module);
    delete song;
    return 1;
}

signed char SOUNDLIB_CALL FMUSIC_PlaySong(FMUSIC_MODULE* handle) {
    FMUSIC_MODULE* song = findSong(handle);
    if (!song) return 0;
    soundOutputLock();
    openmpt_module_set_position_seconds(song->module, 0.0);
    song->playing = true;
    soundOutputUnlock();
    return 1;
}

signed char SOUNDLIB_CALL FMUSIC_SetMasterVolume(FMUSIC_MODULE* handle, int volume) {
    FMUSIC_MODULE* song = findSong(handle);
    if (!song || volume < 0 || volume > 256) return 0;
    soundOutputLock();
    song->volume = volume;
    soundOutputUnlock();
    return 1;
}

signed char SOUNDLIB_CALL FMUSIC_SetLooping(FMUSIC_MODULE* handle, signed char looping) {
    FMUSIC_MODULE* song = findSong(handle);
    if (!song) return 0;
    soundOutputLock();
    openmpt_module_set_repeat_count(song->module, looping ? -1 : 0);
    soundOutputUnlock();
    return 1;
}
