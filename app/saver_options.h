#pragma once
// The screensaver's command line.
#include <cstdint>
#include <string>
#include <vector>

#include "app/rain_settings.h"

enum class SaverTarget {
    OwnWindow,  // -window: a resizable window of its own (the default)
    Root,       // -root: the window in XSCREENSAVER_WINDOW when set, else the root window
    WindowId,   // -window-id ID: that window
    Wallpaper,  // -wallpaper: behind every window on every output (Wayland's layer-shell)
    Overlay,    // -overlay: above every window on every output until a key, a click or a move
};

struct SaverOptions {
    SaverTarget target = SaverTarget::OwnWindow;
    uint64_t windowId = 0;  // for SaverTarget::WindowId
    RainSettings settings;  // the settings the saver takes
    bool help = false;      // -h, --help
};

struct SaverCommandLine {
    bool ok;
    SaverOptions options;
    std::string error;                 // for a bad command line: one line naming the option or value
    std::vector<std::string> notices;  // a line for each of the own settings' values not taken as given
};

// Reads the options (each also with two dashes); a later target option replaces an earlier one.
// The settings are those of the table (rainSettingTable) that the saver takes, each as -name, a
// switch alone and every other with its value. A value that cannot be taken leaves that setting
// at its default with a notice, and the saver runs: a screensaver's settings may name a file that
// has gone since. A bad -scale alone is an error. -module turns the music on.
SaverCommandLine parseSaverOptions(int argc, const char* const* argv);

// A window id in decimal or in hexadecimal after 0x; false for anything else, and for 0.
bool parseWindowId(const char* text, uint64_t* id);

// What -h prints, and what follows the error line of a bad command line.
std::string saverUsage();
