#include "app/rain_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "app/unicode_text.h"
#include "platform/win32/win32.h"
#include "render/font_coverage.h"

namespace {

// Missing characters named in a line, at most.
constexpr size_t charactersNamed = 8;
// Bytes of the user's text shown in a line, at most.
constexpr size_t textShown = 200;

// A whole number written in one to `digits` decimal digits, or -1.
int32_t wholeNumber(std::string_view text, size_t digits = 3) {
    if (text.empty() || text.size() > digits) return -1;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The user's text as a line may show it: control bytes as '?', and a long text cut, at the start
// of a character.
std::string shown(std::string_view text) {
    std::string out(text.substr(0, textShown));
    if (text.size() > textShown) {
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
        out += "...";
    }
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return out;
}

std::string readSwitch(bool& value, std::string_view text) {
    int32_t number = wholeNumber(text);
    if (number != 0 && number != 1) {
        value = false;
        return "not 0 or 1: " + shown(text);
    }
    value = number == 1;
    return {};
}

// A decimal as the doors write it: 0.25, 1.5, 2.
std::string decimalText(float value) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", double(value));
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

// A row's range as the lines and the usages write it: "1 to 8", "0.25 to 4".
std::string rangeText(const RainSettingRow& row) { return decimalText(row.low) + " to " + decimalText(row.high); }

// A whole number in its row's range (three digits, or four where the range goes past 999).
std::string readWhole(int32_t& value, const RainSettingRow& row, std::string_view text) {
    const int32_t low = int32_t(row.low), high = int32_t(row.high);
    int32_t number = wholeNumber(text, high > 999 ? 4 : 3);
    if (number < low || number > high) {
        value = int32_t(std::strtol(row.defaultText, nullptr, 10));
        return "not a number from " + rangeText(row) + ": " + shown(text);
    }
    value = number;
    return {};
}

// A number such as 2, 0.5 or 1.25 in its row's range, read in hundredths (the nearest; a slider
// may give more decimals) so that the same text gives the same value everywhere.
std::string readDecimal(float& value, const RainSettingRow& row, std::string_view text) {
    size_t point = text.find('.');
    std::string_view whole = text.substr(0, point), fraction = point == text.npos ? "" : text.substr(point + 1);
    int32_t units = whole.empty() && !fraction.empty() ? 0 : wholeNumber(whole, 2);
    bool parsed = units >= 0 && fraction.size() <= 6 && !(point != text.npos && fraction.empty());
    int32_t hundredths = 0;
    for (size_t i = 0; parsed && i < fraction.size(); ++i) {
        parsed = fraction[i] >= '0' && fraction[i] <= '9';
        if (i < 2) hundredths = hundredths * 10 + (fraction[i] - '0');
        if (i == 2 && fraction[i] >= '5') ++hundredths;
    }
    if (fraction.size() == 1) hundredths *= 10;
    int32_t total = units * 100 + hundredths;
    if (!parsed || total < int32_t(row.low * 100) || total > int32_t(row.high * 100)) {
        value = std::strtof(row.defaultText, nullptr);
        return "not a number from " + rangeText(row) + ": " + shown(text);
    }
    value = float(total) / 100;
    return {};
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

std::string codeOf(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
    return code;
}

// Leaves out of `characters` those no installed font draws (every one beyond U+FFFF, which the
// fonts are asked for in UTF-16 units) and, with `controls`, control characters; says which.
std::string leaveOutUndrawable(std::u32string& characters, bool controls) {
    std::vector<WCHAR> asked;
    for (char32_t c : characters)
        if (c <= 0xFFFF) asked.push_back(WCHAR(c));
    std::vector<bool> drawn = installedFontsHave(asked);
    std::u32string kept, missing;
    size_t next = 0;
    for (char32_t c : characters) {
        bool ok = c <= 0xFFFF && drawn[next++] && !(controls && isControl(c));
        if (ok) kept += c;
        else if (missing.find(c) == std::u32string::npos) missing += c;
    }
    characters = kept;
    if (missing.empty()) return {};
    std::string line = "no installed font has ";
    for (size_t i = 0; i < missing.size() && i < charactersNamed; ++i) {
        if (i) line += ", ";
        char32_t c = missing[i];
        line += isControl(c) ? codeOf(c) : encodeUtf8(std::u32string(1, c)) + " (" + codeOf(c) + ")";
    }
    if (missing.size() > charactersNamed) line += " and " + std::to_string(missing.size() - charactersNamed) + " more";
    return line + ", left out";
}

std::string joined(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + "; " + b; }

// A file that exists, kept as its full path.
std::string readFileName(std::string& value, std::string_view text) {
    value.clear();
    if (text.empty()) return {};
    std::u32string characters;
    if (!decodeUtf8(text, characters)) return "not a file name in UTF-8: " + shown(text);
    // A control character (a NUL among them, which would cut the name short) is in no file name
    // a user gives.
    for (char32_t c : characters)
        if (isControl(c)) return "not a file name: " + shown(text);
    std::vector<WCHAR> path = utf16Of(characters);
    DWORD attributes = GetFileAttributesW(path.data());
    if (attributes == INVALID_FILE_ATTRIBUTES) return "no such file: " + shown(text);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "a folder, not a file: " + shown(text);
    std::vector<WCHAR> full(GetFullPathNameW(path.data(), 0, nullptr, nullptr) + 1, 0);
    DWORD length = GetFullPathNameW(path.data(), DWORD(full.size()), full.data(), nullptr);
    value = length > 0 && length < full.size() ? encodeUtf8(charactersOf(full.data())) : std::string(text);
    return {};
}

std::string readMessage(std::string& value, std::string_view text) {
    value.clear();
    std::u32string characters;
    if (!decodeUtf8(text, characters)) return "not UTF-8 text: " + shown(text);
    // One line: line breaks and tabs become spaces.
    for (char32_t& c : characters)
        if (isControl(c)) c = ' ';
    std::string line;
    if (characters.size() > longestRainMessage) {
        const std::string most = std::to_string(longestRainMessage);
        line = "longer than " + most + " characters, cut after the " + most + "th";
        characters.resize(longestRainMessage);
    }
    line = joined(line, leaveOutUndrawable(characters, false));
    value = encodeUtf8(characters);
    return line;
}

std::string readGlyphs(std::string& value, std::string_view text) {
    value.clear();
    const std::string katakana = "; the katakana rain";
    std::u32string characters;
    if (!decodeUtf8(text, characters)) return "not UTF-8 text" + katakana + ": " + shown(text);
    if (characters.empty()) return "none given" + katakana;
    if (characters.size() > mostRainGlyphs)
        return std::to_string(characters.size()) + " characters, more than " + std::to_string(mostRainGlyphs) +
               katakana;
    std::string line = leaveOutUndrawable(characters, true);
    if (characters.empty()) return line + katakana;
    value = encodeUtf8(characters);
    return line;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// RRGGBB in hexadecimal, with or without a leading '#'; `color` is left as it was when it is not.
bool readHexColor(uint32_t& color, std::string_view text) {
    std::string_view digits = !text.empty() && text.front() == '#' ? text.substr(1) : text;
    uint32_t read = 0;
    bool parsed = digits.size() == 6;
    for (size_t i = 0; parsed && i < digits.size(); ++i) {
        int digit = hexDigit(digits[i]);
        parsed = digit >= 0;
        read = read << 4 | uint32_t(digit);
    }
    if (parsed) color = read;
    return parsed;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::string readColors(RainPalette& value, std::string_view text) {
    value = RainPalette{};
    if (trimmed(text) == "rainbow") {
        value.rainbow = true;
        return {};
    }
    static_assert(mostRainColors == 8, "the lines below name the number");
    RainPalette read;
    read.count = 0;
    for (std::string_view rest = text;;) {
        size_t comma = rest.find(',');
        if (read.count == mostRainColors) return "more than 8 colours; the green rain: " + shown(text);
        if (!readHexColor(read.colors[read.count++], trimmed(rest.substr(0, comma))))
            return "not RRGGBB in hexadecimal (such as 00FF00), up to 8 of them separated by commas, or rainbow; "
                   "the green rain: " +
                   shown(text);
        if (comma == rest.npos) break;
        rest.remove_prefix(comma + 1);
    }
    value = read;
    return {};
}

std::string readBackground(RainBackground& value, std::string_view text, RainDoor door) {
    value = RainBackground{};
    if (text == "hatch") return {};
    if (text == "none") value.backdrop = RainBackdrop::None;
    else if (text == "transparent" && door == PageDoor) value.backdrop = RainBackdrop::Transparent;
    else if (readHexColor(value.color, text)) value.backdrop = RainBackdrop::Color;
    else
        return std::string("not RRGGBB in hexadecimal, hatch or none") + (door == PageDoor ? " or transparent" : "") +
               "; the hatch: " + shown(text);
    return {};
}

// Every setting, in the order the doors list them.
constexpr uint8_t everyDoor = SaverDoor | RegistryDoor | PageDoor | PanelDoor | HostsDoor | FrameToolDoor;
constexpr uint8_t allButHosts = everyDoor & ~HostsDoor;  // files: the hosts have no file of the page's
constexpr uint8_t allButFrameTool =
    everyDoor & ~FrameToolDoor;  // the tool's runs are the demo's sizes, label and music
using Kind = RainSettingKind;
constexpr RainSettingRow table[] = {
    {RainSetting::Scale, "scale", "Scale", Kind::Whole, 1, 8, "2", "", allButFrameTool,
     "screen pixels per layer pixel"},
    {RainSetting::Label, "fps", "FrameRate", Kind::Switch, 0, 1, "0", "", allButFrameTool, "show the frame-rate label"},
    {RainSetting::Music, "music", "Music", Kind::Switch, 0, 1, "0", "", allButFrameTool,
     "play the music when fmod.dll and kv-deluge.it are beside the program"},
    {RainSetting::MaxFrameRate, "maxfps", "", Kind::Whole, 1, fullFrameRate, "30", "", PageDoor,
     "frames a second at most"},
    {RainSetting::Picture, "picture", "Picture", Kind::File, 0, 0, "", "the embedded picture", allButHosts,
     "a PNG, JPEG or WebP picture shown through the rain"},
    {RainSetting::Message, "message", "Message", Kind::Text, 0, 0, "", "", everyDoor,
     "a line of text shown through the rain in place of any picture, 256 characters at most"},
    {RainSetting::Module, "module", "Module", Kind::File, 0, 0, "", "kv-deluge.it", allButHosts,
     "a module (MOD, XM, S3M, IT, ...) to play; turns the music on"},
    {RainSetting::Glyphs, "glyphs", "Glyphs", Kind::Text, 0, 0, "", "the half-width katakana", everyDoor,
     "the characters that rain, 1 to 256"},
    {RainSetting::Color, "color", "Color", Kind::Colors, 0, 0, "00FF00", "green, 00FF00", everyDoor,
     "the rain's colour, RRGGBB; up to 8 by commas for a gradient; or rainbow"},
    {RainSetting::Speed, "speed", "Speed", Kind::Decimal, 0.25f, 4, "1", "", everyDoor,
     "the streams fall N times as fast"},
    {RainSetting::Streams, "streams", "Streams", Kind::Whole, 16, 4096, "256", "", everyDoor, "the number of streams"},
    {RainSetting::Trail, "trail", "Trail", Kind::Decimal, 0.25f, 4, "1", "", everyDoor,
     "the trails last N times as long"},
    {RainSetting::Background, "background", "Background", Kind::Background, 0, 0, "hatch",
     "the hatch in the rain's colour", everyDoor, "behind the rain: RRGGBB, none (black) or hatch"},
    {RainSetting::Clock, "clock", "Clock", Kind::Switch, 0, 1, "0", "", everyDoor,
     "show the time, HH:MM, through the rain in place of any picture or message"},
};

}  // namespace

std::span<const RainSettingRow> rainSettingTable() { return table; }

const RainSettingRow& rainSettingRow(RainSetting setting) {
    for (const RainSettingRow& row : table)
        if (row.setting == setting) return row;
    return table[0];  // every setting has its row (held by a test)
}

const RainSettingRow* rainSettingNamed(std::string_view name) {
    for (const RainSettingRow& row : table)
        if (name == row.name) return &row;
    return nullptr;
}

namespace {

std::string readOne(RainSettings& settings, const RainSettingRow& row, std::string_view text, RainDoor door) {
    switch (row.setting) {
    case RainSetting::Scale: return readWhole(settings.scale, row, text);
    case RainSetting::Label: return readSwitch(settings.labelShown, text);
    case RainSetting::Music: return readSwitch(settings.music, text);
    case RainSetting::MaxFrameRate: {
        // A host's cap above the full rate never speeds the rain up: it is the full rate.
        int32_t rate = wholeNumber(text);
        if (rate < 1) {
            settings.maxFrameRate = fullFrameRate;
            return "not a number of frames a second from 1 up: " + shown(text);
        }
        settings.maxFrameRate = rate < fullFrameRate ? rate : fullFrameRate;
        return {};
    }
    case RainSetting::Picture: return readFileName(settings.picture, text);
    case RainSetting::Message: return readMessage(settings.message, text);
    case RainSetting::Module: return readFileName(settings.module, text);
    case RainSetting::Glyphs: return readGlyphs(settings.glyphs, text);
    case RainSetting::Color: return readColors(settings.color, text);
    case RainSetting::Speed: return readDecimal(settings.speed, row, text);
    case RainSetting::Streams: return readWhole(settings.streams, row, text);
    case RainSetting::Trail: return readDecimal(settings.trail, row, text);
    case RainSetting::Background: return readBackground(settings.background, text, door);
    case RainSetting::Clock: return readSwitch(settings.clock, text);
    }
    return "no such setting";
}

std::string paletteText(const RainPalette& palette) {
    if (palette.rainbow) return "rainbow";
    std::string text;
    for (uint8_t i = 0; i < palette.count; ++i) {
        if (i) text += ',';
        text += colorText(palette.colors[i]);
    }
    return text;
}

std::string backgroundText(const RainBackground& background) {
    switch (background.backdrop) {
    case RainBackdrop::Hatch: return "hatch";
    case RainBackdrop::Color: return colorText(background.color);
    case RainBackdrop::None: return "none";
    case RainBackdrop::Transparent: return "transparent";
    }
    return "hatch";
}

}  // namespace

std::string readRainSetting(RainSettings& settings, RainSetting setting, std::string_view text, RainDoor door) {
    const RainSettingRow& row = rainSettingRow(setting);
    std::string line = readOne(settings, row, text, door);
    if (line.empty()) return line;
    std::string named = row.name;
    named += ": ";
    named += line;
    return named;
}

void resetRainSetting(RainSettings& settings, RainSetting setting) {
    // The default's own text reads as the default (glyphs, whose default is none, with a line).
    readRainSetting(settings, setting, rainSettingText(RainSettings{}, setting));
}

std::string rainSettingText(const RainSettings& settings, RainSetting setting) {
    switch (setting) {
    case RainSetting::Scale: return std::to_string(settings.scale);
    case RainSetting::Label: return settings.labelShown ? "1" : "0";
    case RainSetting::Music: return settings.music ? "1" : "0";
    case RainSetting::MaxFrameRate: return std::to_string(settings.maxFrameRate);
    case RainSetting::Picture: return settings.picture;
    case RainSetting::Message: return settings.message;
    case RainSetting::Module: return settings.module;
    case RainSetting::Glyphs: return settings.glyphs;
    case RainSetting::Color: return paletteText(settings.color);
    case RainSetting::Speed: return decimalText(settings.speed);
    case RainSetting::Streams: return std::to_string(settings.streams);
    case RainSetting::Trail: return decimalText(settings.trail);
    case RainSetting::Background: return backgroundText(settings.background);
    case RainSetting::Clock: return settings.clock ? "1" : "0";
    }
    return {};
}

std::string rainSettingUsage(RainDoor door, const char* dashes) {
    std::string usage;
    for (const RainSettingRow& row : table) {
        if (!(row.doors & door)) continue;
        std::string option = std::string("  ") + dashes + row.name;
        switch (row.kind) {
        case RainSettingKind::Whole:
        case RainSettingKind::Decimal: option += " N"; break;
        case RainSettingKind::Switch: break;
        case RainSettingKind::File: option += " FILE"; break;
        case RainSettingKind::Text: option += " TEXT"; break;
        case RainSettingKind::Colors: option += " COLORS"; break;
        case RainSettingKind::Background: option += " COLOR"; break;
        }
        option.resize(std::max<size_t>(option.size() + 1, 20), ' ');
        std::string help = row.help;
        if (row.kind == RainSettingKind::Whole || row.kind == RainSettingKind::Decimal)
            help += ", " + rangeText(row) + " (default " + row.defaultText + ")";
        else if (row.kind != RainSettingKind::Switch && row.emptyMeans[0])
            help += std::string(" (default: ") + row.emptyMeans + ")";
        usage += option + help + "\n";
    }
    return usage;
}

std::string colorText(uint32_t color) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", unsigned(color & 0xFFFFFF));
    return text;
}

void sayRainSettingLine(const std::string& line) {
    char program[4096];
    DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    std::string name = length > 0 && length < sizeof program ? program : "deluge";
    size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    std::fprintf(stderr, "%s: %s\n", name.c_str(), line.c_str());
}
