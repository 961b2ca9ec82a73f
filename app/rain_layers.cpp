#include "app/rain_layers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "app/door_music.h"
#include "app/frame_loop.h"
#include "app/rain.h"
#include "app/rain_session.h"
#include "platform/window/window.h"

namespace {

// Outputs beyond these are left bare.
constexpr int32_t mostOutputs = 16;

struct OutputRain {
    HWND surface = nullptr;  // null: the slot is free
    Rain rain;
    uint16_t framesCounted = 0;  // since countedFrom
    double countedFrom = 0;
    std::string label;  // "30 fps", empty until the first full second
};

struct LayerRun {
    RainSettings settings;
    ULONG_PTR gdiplusToken = 0;
    RainLook look;  // every rain's; its picture is shared and disposed of at the end
    MusicPlayer music;
    std::array<OutputRain, mostOutputs> outputs;
};

void build(LayerRun& run, OutputRain& output, HWND surface, ScreenSize size) {
    output.surface = surface;
    output.rain.scale = run.settings.scale;
    output.rain.look = run.look;
    setRainSizes(output.rain, size, rainLayerSize(size, run.settings.scale));
    buildRain(output.rain, surface);
    output.framesCounted = 0;
    output.countedFrom = windowTimer();
    output.label.clear();
}

void release(OutputRain& output) {
    releaseRain(output.rain);
    freeRainTables(output.rain);
    output.rain.look = RainLook{};
    output.surface = nullptr;
}

// A rain for every surface there is, at its size; the rains of surfaces gone released.
void followSurfaces(LayerRun& run) {
    HWND surfaces[mostOutputs];
    const int32_t count = std::min(windowLayerSurfaces(surfaces, mostOutputs), mostOutputs);
    HWND* const end = surfaces + count;
    for (OutputRain& output : run.outputs)
        if (output.surface && std::find(surfaces, end, output.surface) == end) release(output);
    for (HWND* surface = surfaces; surface != end; ++surface) {
        ScreenSize size{};
        windowSurfaceSize(*surface, &size.width, &size.height);
        if (size.width <= 0 || size.height <= 0) continue;
        auto drawing = std::find_if(run.outputs.begin(), run.outputs.end(),
                                    [&](const OutputRain& o) { return o.surface == *surface; });
        if (drawing == run.outputs.end()) {
            auto vacant = std::find_if(run.outputs.begin(), run.outputs.end(),
                                     [](const OutputRain& o) { return !o.surface; });
            if (vacant != run.outputs.end()) build(run, *vacant, *surface, size);
        } else {
            const ScreenSize drawn = drawing->rain.surfaces.WindowSize;
            if (drawn.width != size.width || drawn.height != size.height) reshapeRain(drawing->rain, size);
        }
    }
}

void draw(LayerRun& run, OutputRain& output, double now) {
    drawRainFrame(output.rain, output.label.c_str());
    ++output.framesCounted;
    const double counted = now - output.countedFrom;
    if (counted < 1.0) return;
    // Frames a second over the period counted, which is a second or a little more.
    if (run.settings.labelShown) formatFpsLabel(output.label, output.framesCounted / counted);
    output.framesCounted = 0;
    output.countedFrom = now;
}

// Frames at the settings' rate on every surface that asks for one, until a key.
void runFrames(LayerRun& run) {
    const double period = 1.0 / std::max(run.settings.maxFrameRate, 1);
    double due = windowTimer();
    for (;;) {
        if (windowPollKey().length != 0) return;
        followSurfaces(run);
        const double now = windowTimer();
        if (now >= due) {
            for (OutputRain& output : run.outputs)
                if (output.surface && windowSurfaceReady(output.surface)) draw(run, output, now);
            due = std::max(due + period, now);
        }
        // Nothing is drawn, and nothing wakes the process, until a surface asks for a frame.
        bool waiting = false;
        for (const OutputRain& output : run.outputs) waiting |= output.surface && windowSurfaceReady(output.surface);
        windowWaitForSurfaces(waiting ? std::max(int32_t((due - windowTimer()) * 1000.0 + 0.999), 0) : -1);
    }
}

}  // namespace

bool runRainLayers(WindowLayer layer, const RainSettings& settings, const char* silentNotice, const char** why) {
    if (!windowOpenLayers(layer, why)) return false;
    // The rains' records are large: they live on the heap for the run.
    auto run = std::make_unique<LayerRun>();
    run->settings = settings;
    if (!startRainGraphics(&run->gdiplusToken)) windowEnd(0);
    run->look = loadRainLook(settings);
    if (settings.music && !startDoorMusic(run->music, settings.module) && silentNotice)
        std::fputs(silentNotice, stderr);
    runFrames(*run);
    stopDoorMusic(run->music);
    for (OutputRain& output : run->outputs)
        if (output.surface) release(output);
    if (run->look.picture) GdipDisposeImage(run->look.picture);
    endRainGraphics(run->gdiplusToken);
    windowEnd(0);
}
