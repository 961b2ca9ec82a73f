// A stand-in for winmm's waveOut, loaded under Wine in place of the system's winmm.dll, so that
// what our fmod.dll plays can be compared sample for sample with the Linux library's render.
// What the buffers written hold, from the first sample that is not zero on, goes as it is to
// the file WINMM_DOUBLE_FILE until the file holds WINMM_DOUBLE_BYTES bytes; each buffer comes
// back done at once, so the output runs as fast as the library mixes. Past the limit buffers
// stay queued until waveOutReset. Only 16-bit PCM opens, and nothing when WINMM_DOUBLE_REFUSE
// is set (as where no sound device is). With WINMM_DOUBLE_FAIL_PREPARE=N the Nth header prepared
// is refused, as a driver short of memory refuses it; the heap is then scribbled over when the
// double is loaded, so that memory the caller takes without clearing it is not zero by luck. A
// header unprepared that was never prepared here is reported on stderr: a caller may give back
// only what it was given.
// The declarations are our own, from the documented layout of the calls.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct WaveFormat {  // WAVEFORMATEX
    WORD formatTag, channels;
    DWORD samplesPerSecond, averageBytesPerSecond;
    WORD blockAlign, bitsPerSample, extraSize;
};

struct WaveHeader {  // WAVEHDR
    char* data;
    DWORD bufferLength, bytesRecorded;
    DWORD_PTR user;
    DWORD flags, loops;
    WaveHeader* next;
    DWORD_PTR reserved;
};

constexpr DWORD headerDone = 0x01, headerPrepared = 0x02, headerInQueue = 0x10;
constexpr DWORD callbackTypeMask = 0x70000, callbackEvent = 0x50000, formatQuery = 0x01;
constexpr UINT noError = 0, invalidHandle = 5, noDriver = 6, noMemory = 7, invalidParameter = 11, badFormat = 32;

struct Device {
    bool open = false;
    HANDLE event = nullptr;
    std::FILE* file = nullptr;
    unsigned long long written = 0, limit = 0;
    DWORD channels = 2;
    std::vector<WaveHeader*> held;  // queued past the limit
    std::vector<WaveHeader*> prepared;
    unsigned preparations = 0;
};

Device device;

void handBack(WaveHeader* header) {
    header->flags = (header->flags & ~headerInQueue) | headerDone;
    if (device.event) SetEvent(device.event);
}

}  // namespace

// Frees blocks of every size up to 256 KiB with every bit set, for the caller's next
// allocations to find.
void scribbleOverHeap() {
    std::vector<void*> blocks;
    for (size_t size = 64; size <= (size_t(256) << 10); size += size / 4) {
        void* block = std::malloc(size);
        if (!block) break;
        std::memset(block, 0xFF, size);
        blocks.push_back(block);
    }
    for (void* block : blocks) std::free(block);
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH && std::getenv("WINMM_DOUBLE_FAIL_PREPARE")) scribbleOverHeap();
    return TRUE;
}

__attribute__((stdcall)) UINT waveOutOpen(void** handle, UINT, const WaveFormat* format, DWORD_PTR callback, DWORD_PTR,
                                          DWORD flags) {
    if (!format) return invalidParameter;
    if (std::getenv("WINMM_DOUBLE_REFUSE")) return noDriver;
    if (format->formatTag != 1 || format->bitsPerSample != 16) return badFormat;
    if (flags & formatQuery) return noError;
    if (!handle || device.open) return invalidParameter;
    const char* path = std::getenv("WINMM_DOUBLE_FILE");
    const char* bytes = std::getenv("WINMM_DOUBLE_BYTES");
    device.file = path ? std::fopen(path, "wb") : nullptr;
    device.limit = bytes ? std::strtoull(bytes, nullptr, 10) : 0;
    device.written = 0;
    device.channels = format->channels ? format->channels : 1;
    device.event = (flags & callbackTypeMask) == callbackEvent ? reinterpret_cast<HANDLE>(callback) : nullptr;
    device.open = true;
    *handle = &device;
    return noError;
}

__attribute__((stdcall)) UINT waveOutPrepareHeader(void* handle, WaveHeader* header, UINT) {
    if (handle != &device || !header) return invalidHandle;
    const char* refused = std::getenv("WINMM_DOUBLE_FAIL_PREPARE");
    if (refused && ++device.preparations == std::strtoul(refused, nullptr, 10)) return noMemory;
    header->flags = (header->flags | headerPrepared) & ~headerDone;
    device.prepared.push_back(header);
    return noError;
}

__attribute__((stdcall)) UINT waveOutUnprepareHeader(void* handle, WaveHeader* header, UINT) {
    if (handle != &device || !header) return invalidHandle;
    auto found = std::find(device.prepared.begin(), device.prepared.end(), header);
    if (found == device.prepared.end()) {
        std::fprintf(stderr, "winmm double: a header never prepared was unprepared\n");
        return invalidParameter;
    }
    device.prepared.erase(found);
    header->flags &= ~headerPrepared;
    return noError;
}

__attribute__((stdcall)) UINT waveOutWrite(void* handle, WaveHeader* header, UINT) {
    if (handle != &device || !header || !(header->flags & headerPrepared)) return invalidHandle;
    header->flags = (header->flags | headerInQueue) & ~headerDone;
    if (device.written >= device.limit) {
        device.held.push_back(header);
        return noError;
    }
    DWORD start = 0;
    if (device.written == 0) {
        // The silence before the song starts is left out.
        while (start + 1 < header->bufferLength && header->data[start] == 0 && header->data[start + 1] == 0) start += 2;
        start -= start % (2 * device.channels);
    }
    DWORD length = header->bufferLength - start;
    if (device.written == 0 && start + 1 >= header->bufferLength) length = 0;
    if (device.file && length) std::fwrite(header->data + start, 1, length, device.file);
    device.written += length;
    handBack(header);
    return noError;
}

__attribute__((stdcall)) UINT waveOutReset(void* handle) {
    if (handle != &device) return invalidHandle;
    for (WaveHeader* header : device.held) handBack(header);
    device.held.clear();
    return noError;
}

__attribute__((stdcall)) UINT waveOutClose(void* handle) {
    if (handle != &device) return invalidHandle;
    if (device.file) std::fclose(device.file);
    device = Device{};
    return noError;
}
}
