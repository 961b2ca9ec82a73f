#include "app/saver_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char saverUsage[] =
    "usage: deluge-saver [-root | -window-id ID | -window] [-fps] [-scale N] [-music]\n"
    "  -root          draw into the window named by XSCREENSAVER_WINDOW, else into the root window\n"
    "  -window-id ID  draw into the window ID (decimal, or hexadecimal after 0x)\n"
    "  -window        draw into a window of its own, titled \"The DELUGE\" (the default)\n"
    "  -fps           show the frame-rate label\n"
    "  -scale N       screen pixels per layer pixel, 1 to 8 (default 2)\n"
    "  -music         play the music when fmod.dll and kv-deluge.it are beside the program\n"
    "  -h, --help     show this text\n";

namespace {

// "-name" or "--name" for the option `name`.
bool isOption(const char* argument, const char* name) {
    if (argument[0] != '-') return false;
    const char* rest = argument[1] == '-' ? argument + 2 : argument + 1;
    return std::strcmp(rest, name) == 0;
}

SaverCommandLine failure(std::string error) { return SaverCommandLine{false, SaverOptions{}, std::move(error)}; }

}  // namespace

bool parseWindowId(const char* text, uint64_t* id) {
    if (!text || !*text || *text == '-' || *text == '+' || *text == ' ') return false;
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    if (!*digits) return false;
    for (const char* c = digits; *c; ++c)
        if (!(hex ? std::strchr("0123456789abcdefABCDEF", *c) : std::strchr("0123456789", *c))) return false;
    errno = 0;
    unsigned long long value = std::strtoull(digits, nullptr, hex ? 16 : 10);
    // X ids are 29 bits wide.
    if (errno != 0 || value == 0 || value > 0x1FFFFFFFull) return false;
    *id = value;
    return true;
}

SaverCommandLine parseSaverOptions(int argc, const char* const* argv) {
    SaverOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (isOption(argument, "root")) options.target = SaverTarget::Root;
        else if (isOption(argument, "window")) options.target = SaverTarget::OwnWindow;
        else if (isOption(argument, "window-id")) {
            if (i + 1 >= argc) return failure("option -window-id needs a window id");
            if (!parseWindowId(argv[++i], &options.windowId))
                return failure(std::string("option -window-id: not a window id: ") + argv[i]);
            options.target = SaverTarget::WindowId;
        } else if (isOption(argument, "fps")) options.settings.labelShown = true;
        else if (isOption(argument, "scale")) {
            if (i + 1 >= argc) return failure("option -scale needs a number from 1 to 8");
            std::string error = readRainSetting(options.settings, RainSetting::Scale, argv[++i]);
            if (!error.empty()) return failure("option -scale: " + error);
        } else if (isOption(argument, "music")) options.settings.music = true;
        else if (std::strcmp(argument, "-h") == 0 || isOption(argument, "help")) options.help = true;
        else return failure(std::string("unknown option: ") + argument);
    }
    return SaverCommandLine{true, options, std::string()};
}
