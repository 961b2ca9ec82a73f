// deluge-frames: runs the demo headless, its real start-up, frame loop and shutdown, on the
// offscreen window back-end with simulated time, and writes frames as PNG files. It runs in
// its own folder, beside the demo's sound library and module, with SDL's silent audio driver.
//
// With any of the settings the frame tool takes (--picture FILE, --color COLORS, --speed N, --clock
// and the others of the settings' table) it runs the rain as the other doors do, with those
// settings (app/rain_door.h), in place of the demo: in an 800 × 500 window at scale 1, or with --desktop in a window of
// the desktop's size at scale 2 (the demo's sizes), with the label and the music. A setting that cannot be taken is
// said on stderr and keeps its default, as at every door.
//
// With --stepwise it draws every call as it is made instead of band by band, for debugging the
// banded drawing: the frames are the same bytes either way.
//
// With --time-from K it times the frames from K to N as the loop draws them, without waiting,
// and prints their mean as "frame_ms: X" (for the benchmarks, which compare builds).
//
// With --rss-every K it is a soak run as well: it samples its resident set size every K frames
// and fails unless every sample after the first stays within 1 % of the first and the run ends
// with no graphics object left alive or misused.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/deluge.h"
#include "app/rain_door.h"
#include "platform/gdi/deferred_drawing.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/objects/object_table.h"
#include "platform/win32/win32.h"
#include "platform/window/window.h"
#include "platform/window/offscreen/window_offscreen.h"
#include "tools/png_writer.h"

namespace {

std::string usage() {
    return "usage: deluge-frames --out DIR --frames N [--every K] [--desktop WxH] [--atlas FILE] "
           "[--picture-layer FILE] [--stepwise] [SETTING]...\n"
           "       deluge-frames --rss-every K --frames N [--desktop WxH] [--out DIR ...]\n"
           "       deluge-frames --time-from K --frames N [--desktop WxH] [--out DIR ...]\n"
           "the settings, each of which runs the rain of the other doors in place of the demo:\n" +
           rainSettingUsage(FrameToolDoor, "--");
}

// How far the resident set may grow past its first sample in a soak run.
constexpr double allowedRssGrowth = 0.01;

struct Options {
    std::string out;
    long frames = 0;
    long every = 1;
    int desktopWidth = 0, desktopHeight = 0;  // 0: the question is answered No
    std::string atlas;
    std::string pictureLayer;
    // The settings of a door's run as given, read once in the tool's folder, where the web build
    // finds its fonts; none given: the demo's run.
    std::vector<std::pair<RainSetting, std::string>> doorSettings;
    long rssEvery = 0;  // 0: no soak
    long timeFrom = 0;  // 0: no timing
    bool stepwise = false;
};

Options options;

bool parseCount(const char* text, long* value) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 1 || v > 100000000) return false;
    *value = v;
    return true;
}

// The setting of a door's run that the option names, where the frame tool takes it.
const RainSettingRow* doorSetting(const std::string& option) {
    if (option.rfind("--", 0) != 0) return nullptr;
    const RainSettingRow* row = rainSettingNamed(option.substr(2));
    return row && (row->doors & FrameToolDoor) ? row : nullptr;
}

bool parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "--stepwise") {
            options.stepwise = true;
            continue;
        }
        // A switch is an option alone.
        const RainSettingRow* row = doorSetting(name);
        if (row && row->kind == RainSettingKind::Switch) {
            options.doorSettings.emplace_back(row->setting, "1");
            continue;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (name == "--out") options.out = value;
        else if (name == "--frames" && parseCount(value, &options.frames)) continue;
        else if (name == "--every" && parseCount(value, &options.every)) continue;
        else if (name == "--rss-every" && parseCount(value, &options.rssEvery)) continue;
        else if (name == "--time-from" && parseCount(value, &options.timeFrom)) continue;
        else if (name == "--desktop") {
            char tail = 0;
            if (std::sscanf(value, "%dx%d%c", &options.desktopWidth, &options.desktopHeight, &tail) != 2 ||
                options.desktopWidth < 2 || options.desktopHeight < 2 || options.desktopWidth > 16384 ||
                options.desktopHeight > 16384)
                return false;
        } else if (name == "--atlas") options.atlas = value;
        else if (name == "--picture-layer") options.pictureLayer = value;
        else if (row) options.doorSettings.emplace_back(row->setting, value);
        else return false;
    }
    bool writes = !options.out.empty() || options.rssEvery > 0 || options.timeFrom > 0;
    return writes && options.frames > options.timeFrom;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "deluge-frames: cannot write %s\n", what.c_str());
    std::exit(1);
}

uint8_t channel(uint32_t pixel, int shift) { return static_cast<uint8_t>((pixel >> shift) & 0xFF); }

void writePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<RgbaPixel>& pixels) {
    std::vector<uint8_t> bytes = encodePng(pixels, width, height);
    FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) fail(path);
}

void writeFrame(const Surface& window, int64_t frame) {
    std::vector<RgbaPixel> rgb;
    rgb.reserve(size_t(window.width) * size_t(window.height));
    for (int32_t y = 0; y < window.height; ++y)
        for (int32_t x = 0; x < window.width; ++x) {
            uint32_t p = window.row(y)[x];
            rgb.push_back({channel(p, 16), channel(p, 8), channel(p, 0), 255});
        }
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05lld.png", static_cast<long long>(frame));
    std::string path = options.out + name;
    writePng(path, uint32_t(window.width), uint32_t(window.height), rgb);
}

// PictureLayer's words as they are: red, green, blue, and the fourth byte as alpha.
void writePicture(const RenderSurfaces& surfaces) {
    std::vector<RgbaPixel> rgba;
    const auto* words = static_cast<const uint32_t*>(surfaces.PictureLayer.pixels);
    const LayerSize size = surfaces.RenderSize;
    size_t count = size_t(size.width) * size.height;
    for (size_t i = 0; i < count; ++i) {
        uint32_t p = words ? words[i] : 0;
        rgba.push_back({channel(p, 16), channel(p, 8), channel(p, 0), channel(p, 24)});
    }
    writePng(options.pictureLayer, size.width, size.height, rgba);
}

// The 168 glyph bitmaps, one row per glyph and one column per variant, enlarged over a
// checkerboard so that their transparency shows.
void writeAtlas(const GlyphAtlas& atlas) {
    constexpr int scale = 4, gap = 4;
    int cell = cellWidth * scale;
    int width = glyphVariantCount * (cell + gap) + gap;
    int height = (atlas.highestGlyph + 1) * (cellHeight * scale + gap) + gap;
    std::vector<RgbaPixel> sheet(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t shade = ((x / 8 + y / 8) % 2) ? 0x99 : 0x66;
            sheet[size_t(y) * width + x] = {shade, shade, shade, 255};
        }
    for (uint16_t glyph = 0; glyph <= atlas.highestGlyph; ++glyph)
        for (unsigned variant = 0; variant < glyphVariantCount; ++variant) {
            GpBitmap* bitmap = glyphBitmap(atlas, glyph, GlyphVariant(variant));
            int left = gap + int(variant) * (cell + gap), top = gap + glyph * (cellHeight * scale + gap);
            for (int y = 0; y < cellHeight * scale; ++y)
                for (int x = 0; x < cell; ++x) {
                    ARGB p = 0;
                    if (bitmap) GdipBitmapGetPixel(bitmap, x / scale, y / scale, &p);
                    RgbaPixel& out = sheet[size_t(top + y) * width + size_t(left + x)];
                    uint32_t a = p >> 24;
                    auto over = [a](uint32_t color, uint8_t under) {
                        return static_cast<uint8_t>((color * a + under * (255 - a) + 127) / 255);
                    };
                    out = {over(channel(p, 16), out.red), over(channel(p, 8), out.green), over(channel(p, 0), out.blue),
                           255};
                }
        }
    writePng(options.atlas, uint32_t(width), uint32_t(height), sheet);
}

// Samples in kB, reserved up front so that keeping them does not grow the heap during the run.
std::vector<long> rssSamples;

// The resident set size from /proc/self/statm, read without allocating; −1 if unreadable.
long residentKilobytes() {
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[128];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return -1;
    text[n] = 0;
    long pages = 0, residentPages = 0;
    if (std::sscanf(text, "%ld %ld", &pages, &residentPages) != 2) return -1;
    return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

void sampleRss(int64_t frame) {
    long kilobytes = residentKilobytes();
    if (kilobytes < 0) {
        std::fputs("deluge-frames: cannot read /proc/self/statm\n", stderr);
        _exit(1);
    }
    rssSamples.push_back(kilobytes);
    std::printf("rss frame %lld: %ld kB\n", static_cast<long long>(frame), kilobytes);
}

// The soak's verdict, once shutdown has released everything: the growth of the resident set
// past its first sample and the live-object report.
int32_t endSoak(int32_t status) {
    bool passed = true;
    if (rssSamples.empty()) {
        std::fputs("deluge-frames: no RSS sample was taken\n", stderr);
        passed = false;
    } else {
        long first = rssSamples.front(), highest = first;
        for (long sample : rssSamples) highest = std::max(highest, sample);
        double growth = double(highest - first) / double(first);
        std::printf("rss: %zu samples, first %ld kB, last %ld kB, max %ld kB, growth %.2f %%\n", rssSamples.size(),
                    first, rssSamples.back(), highest, growth * 100);
        if (growth >= allowedRssGrowth) {
            std::fprintf(stderr, "deluge-frames: the resident set grew by %.2f %% (allowed: under %.0f %%)\n",
                         growth * 100, allowedRssGrowth * 100);
            passed = false;
        }
    }
    LiveObjectReport report = liveObjectReport();
    if (!report.clean()) {
        std::fprintf(stderr, "deluge-frames: objects left alive or misused:\n%s",
                     formatLiveObjectReport(report).c_str());
        passed = false;
    } else {
        std::puts("live objects: none");
    }
    return passed ? status : 1;
}

std::chrono::steady_clock::time_point timingStart;

// The mean of the frames from --time-from on, each from one present to the next.
void timeFrame(int64_t frame) {
    if (frame == options.timeFrom) timingStart = std::chrono::steady_clock::now();
    if (frame != options.frames) return;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - timingStart).count();
    std::printf("frame_ms: %.3f\n", ms / double(options.frames - options.timeFrom));
}

// The context is the run's rain.
void onPresent(const Surface& window, int64_t frame, void* context) {
    if (frame == 1) {
        const Rain& rain = *static_cast<const Rain*>(context);
        if (!options.atlas.empty()) writeAtlas(rain.atlas);
        if (!options.pictureLayer.empty()) writePicture(rain.surfaces);
    }
    if (frame > options.frames) return;
    if (!options.out.empty() && frame % options.every == 0) writeFrame(window, frame);
    if (options.rssEvery > 0 && frame % options.rssEvery == 0) sampleRss(frame);
    if (options.timeFrom > 0) timeFrame(frame);
}

// A path that still names the same file after the change of folder.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char here[PATH_MAX];
    return getcwd(here, sizeof here) ? std::string(here) + "/" + path : path;
}

bool enterToolFolder() {
    char self[PATH_MAX];
    if (GetModuleFileNameA(nullptr, self, sizeof self) == 0) return false;
    std::string folder(self);
    folder.erase(folder.rfind('/'));
    return chdir(folder.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!parse(argc, argv)) {
        std::fputs(usage().c_str(), stderr);
        return 2;
    }
    options.out = absolute(options.out);
    options.atlas = absolute(options.atlas);
    options.pictureLayer = absolute(options.pictureLayer);
    for (auto& [setting, text] : options.doorSettings)
        if (setting == RainSetting::Picture || setting == RainSetting::Module) text = absolute(text);
    if (!enterToolFolder()) {
        std::fputs("deluge-frames: cannot find the folder it lives in\n", stderr);
        return 1;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    OffscreenScript script;
    bool fullScreen = options.desktopWidth > 0;
    script.messageBoxAnswers = {fullScreen ? 6 : 7};
    if (fullScreen) {
        script.desktopWidth = options.desktopWidth;
        script.desktopHeight = options.desktopHeight;
    }
    script.keyAfterPresents = options.frames;
    script.onPresent = onPresent;
    if (options.rssEvery > 0) {
        rssSamples.reserve(size_t(options.frames / options.rssEvery));
        script.onEnd = endSoak;
    }
    setStepwiseDrawing(options.stepwise);
    if (options.doorSettings.empty()) {
        DelugeRun run;
        script.presentContext = &run.rain;
        offscreenConfigure(script);
        runDeluge(run);
    }
    // The demo's sizes, its label and its music.
    RainDoorRun run;
    script.presentContext = &run.session.rain;
    offscreenConfigure(script);
    RainSettings settings;
    for (const auto& [setting, text] : options.doorSettings)
        if (std::string line = readRainSetting(settings, setting, text); !line.empty()) sayRainSettingLine(line);
    settings.scale = fullScreen ? 2 : 1;
    settings.labelShown = true;
    settings.music = true;
    windowOpen(fullScreen ? options.desktopWidth : 800, fullScreen ? options.desktopHeight : 500, 32, 1, 0, 0);
    runRainDoor(run, settings);
}
