// deluge-saver: the rain as a screensaver program. It draws into a window that a screensaver
// daemon gives it (-root, -window-id), into a window of its own, or on Wayland on every output
// behind the windows (-wallpaper) or above them (-overlay), at a layer size that follows the
// window's, and ends when told: SIGTERM or SIGINT, the window destroyed, in its own window a key
// or the close box, over the overlay a key, a click or a pointer move. It asks nothing, changes
// neither the priority nor the pointer, and is silent unless -music (or -module) is given.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/rain_door.h"
#include "app/rain_layers.h"
#include "app/saver_options.h"
#include "platform/window/window.h"

namespace {

constexpr int32_t ownWindowWidth = 800;
constexpr int32_t ownWindowHeight = 500;
const char* const ownWindowTitle = "The DELUGE";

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

}  // namespace

int main(int argc, char** argv) {
    SaverCommandLine commandLine = parseSaverOptions(argc, argv);
    if (!commandLine.ok) {
        std::fprintf(stderr, "deluge-saver: %s\n%s", commandLine.error.c_str(), saverUsage().c_str());
        return 2;
    }
    const SaverOptions& options = commandLine.options;
    for (const std::string& notice : commandLine.notices) std::fprintf(stderr, "deluge-saver: %s\n", notice.c_str());
    if (options.help) {
        std::fputs(saverUsage().c_str(), stdout);
        return 0;
    }
    const char* silent = "deluge-saver: -music: no readable fmod.dll and kv-deluge.it beside the program; silent\n";
    if (options.target == SaverTarget::Wallpaper || options.target == SaverTarget::Overlay) {
        const bool wallpaper = options.target == SaverTarget::Wallpaper;
        const char* why = "";
        runRainLayers(wallpaper ? WindowLayer::Background : WindowLayer::Overlay, options.settings, silent, &why);
        std::fprintf(stderr, "deluge-saver: %s needs a Wayland compositor with layer-shell: %s\n",
                     wallpaper ? "-wallpaper" : "-overlay", why);
        return 2;
    }
    openTarget(options);
    runRainDoor(options.settings, silent);
}
