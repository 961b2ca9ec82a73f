#include "platform/window/window_common.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#if !defined(_WIN32)
#include <unistd.h>

#include "platform/objects/object_table.h"
#endif

namespace {

// The keyboard buffer: a ring that one thread fills and another empties without a lock, each
// moving only its own end.
constexpr uint32_t keyCapacity = 64;
WindowKey keys[keyCapacity] = {};
std::atomic<uint32_t> keysTaken{0}, keysPut{0};  // counts, read modulo the capacity

WindowKey takeKey() {
    uint32_t taken = keysTaken.load(std::memory_order_relaxed);
    if (taken == keysPut.load(std::memory_order_acquire)) return WindowKey{{0, 0, 0}, 0};
    WindowKey key = keys[taken % keyCapacity];
    keysTaken.store(taken + 1, std::memory_order_release);
    return key;
}

volatile std::sig_atomic_t signalCaught = 0;

// The settings handed over and not yet taken: only the latest counts. Handed and taken on the
// thread that pumps the events.
std::string handedSettings;
bool settingsHanded = false;

bool seeThroughFrames = false;

}  // namespace

void windowSetSeeThrough(bool seeThrough) { seeThroughFrames = seeThrough; }

bool windowSeeThrough() { return seeThroughFrames; }

void handWindowSettings(const char* text) {
    handedSettings = text ? text : "";
    settingsHanded = true;
}

bool windowTakeSettings(std::string& text) {
    if (!settingsHanded) return false;
    settingsHanded = false;
    text.swap(handedSettings);
    return true;
}

void pushWindowKey(WindowKey key) {
    uint32_t put = keysPut.load(std::memory_order_relaxed);
    if (put - keysTaken.load(std::memory_order_acquire) == keyCapacity) return;
    keys[put % keyCapacity] = key;
    keysPut.store(put + 1, std::memory_order_release);
}

WindowKey windowPollKey() {
    pumpWindowEvents();
    if (signalCaught) {
        signalCaught = 0;
        pushWindowKey(extendedKey(windowCloseKeyCode));
    }
    return takeKey();
}

double performanceTimer() {
    LARGE_INTEGER count, frequency;
    if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 && QueryPerformanceCounter(&count))
        return double(count.QuadPart) / double(frequency.QuadPart);
    return GetTickCount() * 0.001;
}

int32_t systemLocalMinute() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return int32_t(now.wHour) * 60 + now.wMinute;
}

void windowFormatNumber(char* out, size_t size, double value, const char* mask) {
    if (!out || size == 0) return;
    int places = 0;
    for (const char* m = mask ? mask : ""; *m; ++m)
        if (*m == '0' || *m == '#') ++places;
    if (places == 0) places = 1;
    double whole = std::nearbyint(value);
    if (!std::isfinite(whole)) whole = 0;
    std::snprintf(out, size, "%0*.0f", places + (whole < 0 ? 1 : 0), whole);
}

#if !defined(_WIN32)
namespace {
volatile std::sig_atomic_t signalEndsProcess = 0;

void onSignal(int) {
    if (signalEndsProcess) _exit(0);
    signalCaught = 1;
}

void handleTerminationSignals(bool endProcess) {
    signalEndsProcess = endProcess ? 1 : 0;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
}  // namespace

void catchTerminationSignals() { handleTerminationSignals(false); }

bool terminationSignalCaught() { return signalCaught != 0; }

void endOnTerminationSignals() { handleTerminationSignals(true); }

const char* programName() { return program_invocation_short_name; }

void exitReportingObjects(int32_t status) {
    LiveObjectReport report = liveObjectReport();
    if (!report.clean())
        std::fprintf(stderr, "%s: graphics objects at exit:\n%s", programName(),
                     formatLiveObjectReport(report).c_str());
    std::exit(status);
}

void endWithoutDisplay(const char* reason) {
    std::fprintf(stderr, "%s: no display could be opened: %s\n", programName(), reason);
    windowEnd(0);
}

void endIfEmpty(int32_t width, int32_t height) {
    if (width > 0 && height > 0) return;
    char reason[64];
    std::snprintf(reason, sizeof reason, "the requested size %dx%d is empty", width, height);
    endWithoutDisplay(reason);
}
#endif
