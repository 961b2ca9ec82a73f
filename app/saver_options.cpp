#include "app/saver_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

const char saverUsage[] =
    "usage: deluge-saver [-root | -window-id ID | -window | -wallpaper | -overlay] [-fps] [-scale N]\n"
    "                    [-music] [-picture FILE | -message TEXT] [-module FILE] [-glyphs TEXT] [-color RRGGBB]\n"
    "  -root          draw into the window named by XSCREENSAVER_WINDOW, else into the root window\n"
    "  -window-id ID  draw into the window ID (decimal, or hexadecimal after 0x)\n"
    "  -window        draw into a window of its own, titled \"The DELUGE\" (the default)\n"
    "  -wallpaper     on Wayland, draw behind every window on every output (a compositor with layer-shell)\n"
    "  -overlay       on Wayland, draw above every window on every output until a key, a click or a\n"
    "                 pointer move (a compositor with layer-shell); it locks nothing\n"
    "  -fps           show the frame-rate label\n"
    "  -scale N       screen pixels per layer pixel, 1 to 8 (default 2)\n"
    "  -music         play the music when fmod.dll and kv-deluge.it are beside the program\n"
    "  -picture FILE  show a PNG, JPEG or WebP picture through the rain in place of the embedded one\n"
    "  -message TEXT  show a line of text through the rain in place of any picture (256 characters at most)\n"
    "  -module FILE   play this module (MOD, XM, S3M, IT, ...) in place of kv-deluge.it; turns -music on\n"
    "  -glyphs TEXT   the characters that rain, 1 to 256, in place of the half-width katakana\n"
    "  -color RRGGBB  the rain's colour in hexadecimal, in place of green (00FF00)\n"
    "  -h, --help     show this text\n";

namespace {

// "-name" or "--name" for the option `name`.
bool isOption(const char* argument, const char* name) {
    if (argument[0] != '-') return false;
    const char* rest = argument[1] == '-' ? argument + 2 : argument + 1;
    return std::strcmp(rest, name) == 0;
}

SaverCommandLine failure(std::string error) { return SaverCommandLine{false, SaverOptions{}, std::move(error), {}}; }

// The options of the rain's own settings, and what each needs (texts held in the table, so that
// it needs no relocation and stays read-only).
struct OwnSettingOption {
    char name[8];
    RainSetting setting;
    char needs[20];
};
const OwnSettingOption ownSettingOptions[] = {{"picture", RainSetting::Picture, "a file"},
                                              {"message", RainSetting::Message, "a text"},
                                              {"module", RainSetting::Module, "a file"},
                                              {"glyphs", RainSetting::Glyphs, "a text"},
                                              {"color", RainSetting::Color, "a colour, RRGGBB"}};

const OwnSettingOption* ownSettingOption(const char* argument) {
    for (const OwnSettingOption& option : ownSettingOptions)
        if (isOption(argument, option.name)) return &option;
    return nullptr;
}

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
    std::vector<std::string> notices;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (isOption(argument, "root")) options.target = SaverTarget::Root;
        else if (isOption(argument, "window")) options.target = SaverTarget::OwnWindow;
        else if (isOption(argument, "wallpaper")) options.target = SaverTarget::Wallpaper;
        else if (isOption(argument, "overlay")) options.target = SaverTarget::Overlay;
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
        else if (const OwnSettingOption* own = ownSettingOption(argument)) {
            if (i + 1 >= argc) return failure(std::string("option -") + own->name + " needs " + own->needs);
            std::string notice = readRainSetting(options.settings, own->setting, argv[++i]);
            if (!notice.empty()) notices.push_back(notice);
            if (own->setting == RainSetting::Module) options.settings.music = true;
        } else if (std::strcmp(argument, "-h") == 0 || isOption(argument, "help")) options.help = true;
        else return failure(std::string("unknown option: ") + argument);
    }
    return SaverCommandLine{true, options, std::string(), notices};
}
