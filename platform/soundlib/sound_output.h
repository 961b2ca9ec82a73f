#pragma once
// The sound output under the sound library: one stereo stream of 16-bit samples that a thread
// of the output fills by calling soundMix. The song logic (sound_library.cpp) is the same on
// every system; only this part differs: SDL2 audio on Linux (sound_output_sdl.cpp), waveOut on
// Windows (sound_output_waveout.cpp), Web Audio in a web page (sound_output_webaudio.cpp), where
// the page's own thread, which is also the program's, asks for the samples.
#include <cstdint>

// Implemented by the song logic: writes `frames` stereo frames (2 × frames samples) of the
// playing songs' sum to `out`. Called from the output's thread with the output lock held.
void soundMix(int16_t* out, int frames);

// Opens the output at `rate` Hz and starts calling soundMix; false when no output opens.
bool soundOutputOpen(int rate);

// Stops the output's thread and closes it: once it returns, soundMix is not called again.
void soundOutputClose();

bool soundOutputIsOpen();

// While held, soundMix does not run; the song logic holds it to change what soundMix reads.
void soundOutputLock();
void soundOutputUnlock();
