#include "app/saver_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string saverUsage() {
    return "usage: deluge-saver [-root | -window-id ID | -window | -wallpaper | -overlay] [SETTING]...\n"
           "  -root          draw into the window named by XSCREENSAVER_WINDOW, else into the root window\n"
           "  -window-id ID  draw into the window ID (decimal, or hexadecimal after 0x)\n"
           "  -window        draw into a window of its own, titled \"The DELUGE\" (the default)\n"
           "  -wallpaper     on Wayland, draw behind every window on every output (a compositor with layer-shell)\n"
           "  -overlay       on Wayland, draw above every window on every output until a key, a click or a\n"
           "                 pointer move (a compositor with layer-shell); it locks nothing\n"
           "the settings:\n" +
           rainSettingUsage(SaverDoor, "-") + "  -h, --help        show this text\n";
}

namespace {

// "-name" or "--name" for the option `name`.
bool isOption(const char* argument, const char* name) {
    if (argument[0] != '-') return false;
    const char* rest = argument[1] == '-' ? argument + 2 : argument + 1;
    return std::strcmp(rest, name) == 0;
}

SaverCommandLine failure(std::string error) { return SaverCommandLine{false, SaverOptions{}, std::move(error), {}}; }

// The setting the option names, where the saver takes it.
const RainSettingRow* settingOption(const char* argument) {
    for (const RainSettingRow& row : rainSettingTable())
        if ((row.doors & SaverDoor) && isOption(argument, row.name)) return &row;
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
        } else if (const RainSettingRow* row = settingOption(argument)) {
            // A switch is an option alone; every other setting takes the next argument.
            const bool isSwitch = row->kind == RainSettingKind::Switch;
            if (!isSwitch && i + 1 >= argc) return failure(std::string("option -") + row->name + " needs a value");
            std::string notice = readRainSetting(options.settings, row->setting, isSwitch ? "1" : argv[++i]);
            // xscreensaver's slider never gives a bad scale: one is a command line written wrong.
            if (!notice.empty() && row->setting == RainSetting::Scale) return failure("option -" + notice);
            if (!notice.empty()) notices.push_back(notice);
            if (row->setting == RainSetting::Module) options.settings.music = true;
        } else if (std::strcmp(argument, "-h") == 0 || isOption(argument, "help")) options.help = true;
        else return failure(std::string("unknown option: ") + argument);
    }
    return SaverCommandLine{true, options, std::string(), notices};
}
