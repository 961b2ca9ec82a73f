// The sound output in a web page: a Web Audio context played by a worklet off the page's main
// thread, or where there is none by a script processor on it (sound_output_webaudio.js). Either
// asks for samples on the page's own thread, which is also the program's: the worklet for each
// buffer it has played, the script processor for each it is about to play. That runs only while
// the program sleeps or waits, never inside one of its calls, so the output lock has nothing to
// hold off.
#include <emscripten.h>

#include <cstdint>

#include "platform/soundlib/sound_output.h"

extern "C" {
// sound_output_webaudio.js
int deluge_sound_open(int rate, int16_t* samples, int frames);
void deluge_sound_close();
}

namespace {

constexpr int framesPerCall = 4096;  // the most frames asked at once: about 93 ms at 44100 Hz
int16_t mixed[2 * framesPerCall];
bool open = false;

}  // namespace

// What the page calls for each buffer to be played.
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
