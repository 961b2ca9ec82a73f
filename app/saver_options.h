#pragma once
// The screensaver's command line.
#include <cstdint>
#include <string>

#include "app/rain_settings.h"

enum class SaverTarget {
    OwnWindow,  // -window: a resizable window of its own (the default)
    Root,       // -root: the window in XSCREENSAVER_WINDOW when set, else the root window
    WindowId,   // -window-id ID: that window
};

struct SaverOptions {
    SaverTarget target = SaverTarget::OwnWindow;
    uint64_t windowId = 0;  // for SaverTarget::WindowId
    RainSettings settings;  // -fps, -scale N, -music
    bool help = false;      // -h, --help
};

struct SaverCommandLine {
    bool ok;
    SaverOptions options;
    std::string error;  // for a bad command line: one line naming the option or value
};

// Reads the options (each also with two dashes); a later target option replaces an earlier one.
SaverCommandLine parseSaverOptions(int argc, const char* const* argv);

// A window id in decimal or in hexadecimal after 0x; false for anything else, and for 0.
bool parseWindowId(const char* text, uint64_t* id);

// What -h prints, and what follows the error line of a bad command line.
extern const char saverUsage[];
