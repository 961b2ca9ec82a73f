// deluge-saver: the rain as a screensaver program. It draws into a window that a screensaver
// daemon gives it (-root, -window-id) or into a window of its own, at a layer size that follows
// the window's, and ends when told: SIGTERM or SIGINT, the window destroyed, or in its own window
// a key or the close box. It asks nothing, changes neither the priority nor the pointer, and is
// silent unless -music is given.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/frame_loop.h"
#include "app/rain.h"
#include "app/saver_options.h"
#include "music/music_player.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/win32.h"
#include "platform/window/window.h"
#include "render/glyph_atlas.h"
#include "render/render_surfaces.h"

namespace {

constexpr int32_t ownWindowWidth = 800;
constexpr int32_t ownWindowHeight = 500;
const char* const ownWindowTitle = "The DELUGE";

// The folder that holds the sound library and the module: the program's own, or, in the
// installed layout (PREFIX/libexec/xscreensaver/), the demo's folder PREFIX/lib/deluge. Empty
// when neither has both files.
std::filesystem::path musicFolder() {
    char file[4096];
    if (GetModuleFileNameA(nullptr, file, sizeof file) == 0) return {};
    std::filesystem::path programFolder = std::filesystem::path(file).parent_path();
    const std::filesystem::path candidates[] = {programFolder,
                                                programFolder.parent_path().parent_path() / "lib" / "deluge"};
    for (const std::filesystem::path& folder : candidates) {
        std::error_code error;
        if (std::filesystem::is_regular_file(folder / "fmod.dll", error) &&
            std::filesystem::is_regular_file(folder / "kv-deluge.it", error))
            return folder;
    }
    return {};
}

// The window that -root names: XSCREENSAVER_WINDOW when it holds a window id, else the root (0).
uint64_t rootTarget() {
    uint64_t id = 0;
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (named && *named && !parseWindowId(named, &id)) {
        std::fprintf(stderr, "deluge-saver: XSCREENSAVER_WINDOW is not a window id: %s; using the root window\n",
                     named);
        id = 0;
    }
    return id;
}

void openTarget(const SaverOptions& options) {
    if (options.target == SaverTarget::OwnWindow) {
        windowOpen(ownWindowWidth, ownWindowHeight, 32, 1, 0, 0);
        windowSetTitle(ownWindowTitle);
        return;
    }
    uint64_t id = options.target == SaverTarget::Root ? rootTarget() : options.windowId;
    if (!windowAttach(id)) {
        // A window that is already gone ends the run as a window that disappears does.
        std::fprintf(stderr, "deluge-saver: there is no window 0x%llx\n", static_cast<unsigned long long>(id));
        windowEnd(0);
    }
}

ScreenSize clientSize() {
    ScreenSize size{};
    windowClientSize(&size.width, &size.height);
    return size;
}

// WindowSize from the client area, RenderSize from it and the scale.
void takeSizes(ScreenSize client, int32_t scale) {
    WindowSize = client;
    RenderSize = saverLayerSize(client, scale, cellWidth, cellHeight);
}

}  // namespace

int main(int argc, char** argv) {
    SaverCommandLine commandLine = parseSaverOptions(argc, argv);
    if (!commandLine.ok) {
        std::fprintf(stderr, "deluge-saver: %s\n%s", commandLine.error.c_str(), saverUsage);
        return 2;
    }
    const SaverOptions& options = commandLine.options;
    if (options.help) {
        std::fputs(saverUsage, stdout);
        return 0;
    }
    // The sound library and the module are looked for in the working folder.
    bool music = false;
    if (options.music) {
        std::filesystem::path folder = musicFolder();
        std::error_code error;
        if (!folder.empty()) std::filesystem::current_path(folder, error);
        music = !folder.empty() && !error;
        if (!music) std::fprintf(stderr, "deluge-saver: -music: fmod.dll and kv-deluge.it are not beside the program\n");
    }

    openTarget(options);
    ULONG_PTR gdiplusToken = 0;
    GdiplusStartupInput input;
    if (GdiplusStartup(&gdiplusToken, &input, nullptr) != Ok) windowEnd(0);
    if (music) {
        bindMusicLibrary();
        startMusic();
    }
    initGlyphMetrics();
    HWND window = windowNativeHandle();
    ScreenSize built = clientSize();
    takeSizes(built, options.scale);
    buildRain(window);

    startFrameLoop();
    for (;;) {
        showFrame(options.fpsShown);
        if (windowPollKey().length != 0) break;
        ScreenSize now = clientSize();
        if (now.width != built.width || now.height != built.height) {
            // The rain is made anew at the new size; the label keeps its text meanwhile.
            std::string label = fpsLabel;
            releaseRain();
            freeRainTables();
            built = now;
            takeSizes(built, options.scale);
            buildRain(window);
            fpsLabel = label;
        }
    }

    if (music) stopMusic();
    releaseRain();
    GdiplusShutdown(gdiplusToken);
    if (music) unloadMusicLibrary();
    freeRainTables();
    windowEnd(0);
}
