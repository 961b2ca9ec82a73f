// The sound output on Windows: waveOut (winmm), which every Windows and Wine has, fed by a
// thread of this library. A few buffers are queued at once; each time the device hands one
// back (an event signalled by CALLBACK_EVENT), the thread mixes the next stretch into it and
// queues it again. A critical section is the output lock.
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <new>
#include <cstdint>

#include "platform/soundlib/sound_output.h"

namespace {

constexpr int bufferCount = 4;
constexpr int bufferFrames = 2048;  // about 46 ms each at 44100 Hz: 186 ms queued in all

struct WaveOutput {
    HWAVEOUT device = nullptr;
    HANDLE bufferDone = nullptr;  // auto-reset; the device signals it as buffers come back
    HANDLE thread = nullptr;
    CRITICAL_SECTION lock;
    std::atomic<bool> stopping{false};
    // Zero until prepared, so that a failed open unprepares only the headers it prepared.
    WAVEHDR headers[bufferCount]{};
    int16_t samples[bufferCount][2 * bufferFrames];
};

WaveOutput* output = nullptr;

// Mixes into the buffer and hands it to the device.
void queueBuffer(WaveOutput& o, WAVEHDR& header) {
    EnterCriticalSection(&o.lock);
    soundMix(reinterpret_cast<int16_t*>(header.lpData), bufferFrames);
    LeaveCriticalSection(&o.lock);
    header.dwFlags &= ~DWORD(WHDR_DONE);
    waveOutWrite(o.device, &header, sizeof header);
}

DWORD WINAPI feedDevice(void* parameter) {
    WaveOutput& o = *static_cast<WaveOutput*>(parameter);
    for (WAVEHDR& header : o.headers) queueBuffer(o, header);
    while (true) {
        WaitForSingleObject(o.bufferDone, INFINITE);
        if (o.stopping.load()) break;
        for (WAVEHDR& header : o.headers)
            if (header.dwFlags & WHDR_DONE) queueBuffer(o, header);
    }
    return 0;
}

void release(WaveOutput* o) {
    if (o->device) {
        // Takes every queued buffer back at once, marked done, so that each can be unprepared.
        waveOutReset(o->device);
        for (WAVEHDR& header : o->headers)
            if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(o->device, &header, sizeof header);
        waveOutClose(o->device);
    }
    if (o->bufferDone) CloseHandle(o->bufferDone);
    DeleteCriticalSection(&o->lock);
    delete o;
}

}  // namespace

bool soundOutputOpen(int rate) {
    if (output) return true;
    WaveOutput* o = new (std::nothrow) WaveOutput;
    if (!o) return false;
    InitializeCriticalSection(&o->lock);
    o->bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = DWORD(rate);
    format.wBitsPerSample = 16;
    format.nBlockAlign = WORD(format.nChannels * format.wBitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    if (!o->bufferDone || waveOutOpen(&o->device, WAVE_MAPPER, &format, DWORD_PTR(o->bufferDone), 0, CALLBACK_EVENT) !=
                              MMSYSERR_NOERROR) {
        o->device = nullptr;
        release(o);
        return false;
    }
    for (int i = 0; i < bufferCount; ++i) {
        WAVEHDR& header = o->headers[i];
        header = WAVEHDR{};
        header.lpData = reinterpret_cast<LPSTR>(o->samples[i]);
        header.dwBufferLength = sizeof o->samples[i];
        if (waveOutPrepareHeader(o->device, &header, sizeof header) != MMSYSERR_NOERROR) {
            release(o);
            return false;
        }
    }
    o->thread = CreateThread(nullptr, 0, feedDevice, o, 0, nullptr);
    if (!o->thread) {
        release(o);
        return false;
    }
    // Above the demo's main thread, so that drawing never lets the queue run dry.
    SetThreadPriority(o->thread, THREAD_PRIORITY_HIGHEST);
    output = o;
    return true;
}

void soundOutputClose() {
    if (!output) return;
    output->stopping.store(true);
    SetEvent(output->bufferDone);
    WaitForSingleObject(output->thread, INFINITE);
    CloseHandle(output->thread);
    release(output);
    output = nullptr;
}

bool soundOutputIsOpen() { return output != nullptr; }

void soundOutputLock() {
    if (output) EnterCriticalSection(&output->lock);
}

void soundOutputUnlock() {
    if (output) LeaveCriticalSection(&output->lock);
}
