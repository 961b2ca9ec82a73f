// The sound output in a web page: a Web Audio context whose script processor asks for samples
// from the page's own thread (sound_output_webaudio.js), which is also the program's: it runs
// only while the program sleeps or waits, never inside one of its calls, so the output lock has
// nothing to hold off.
#include <emscripten.h>

#include <cstdint>

#include "platform/soundlib/sound_output.h"

extern "C" {
// sound_output_webaudio.js
int deluge_sound_open(int rate, int16_t* samples, int frames);
void deluge_sound_close();
}

namespace {

constexpr int framesPerCall = 4096;  // the script processor's buffer: about 93 ms at 44100 Hz
int16_t mixed[2 * framesPerCall];
bool open = false;

}  // namespace

// What the page's script processor calls for each buffer it plays.
extern "C" EMSCRIPTEN_KEEPALIVE void deluge_sound_mix(int frames) {
    soundMix(mixed, frames < framesPerCall ? frames : framesPerCall);
}

bool soundOutputOpen(int rate) {
    open = deluge_sound_open(rate, mixed, framesPerCall) != 0;
    return open;
}

void soundOutputClose() {
    if (!open) return;
    deluge_sound_close();
    open = false;
}

bool soundOutputIsOpen() { return open; }

void soundOutputLock() {}
void soundOutputUnlock() {}
