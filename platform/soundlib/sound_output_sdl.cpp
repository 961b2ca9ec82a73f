// The sound output on Linux: an SDL2 audio device whose callback thread calls soundMix. SDL's
// device lock is the output lock.
#include <SDL.h>

#include <cstdint>

#include "platform/soundlib/sound_output.h"

namespace {

SDL_AudioDeviceID device = 0;

void mixCallback(void*, Uint8* stream, int length) {
    soundMix(reinterpret_cast<int16_t*>(stream), length / int(2 * sizeof(int16_t)));
}

// Ends this library's use of SDL. When nothing else in the process uses SDL, SDL is ended
// entirely: it keeps its hints and error buffers until SDL_Quit, and a process that loaded SDL
// only through this library would lose them, unfreed, when the library is unloaded.
void quitSdlAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

bool soundOutputOpen(int rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;  // about 23 ms at 44100 Hz
    wanted.callback = mixCallback;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the device wants, the callback stays simple.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        quitSdlAudio();
        return false;
    }
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void soundOutputClose() {
    if (!device) return;
    // Closing waits for a running callback.
    SDL_CloseAudioDevice(device);
    device = 0;
    quitSdlAudio();
}

bool soundOutputIsOpen() { return device != 0; }

void soundOutputLock() { SDL_LockAudioDevice(device); }
void soundOutputUnlock() { SDL_UnlockAudioDevice(device); }
