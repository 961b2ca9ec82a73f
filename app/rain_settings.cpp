#include "app/rain_settings.h"

#include <cstdio>
#include <vector>

#include "app/unicode_text.h"
#include "platform/win32/win32.h"
#include "render/font_coverage.h"

namespace {

// Missing characters named in a line, at most.
constexpr size_t charactersNamed = 8;
// Bytes of the user's text shown in a line, at most.
constexpr size_t textShown = 200;

// A whole number written in one to three decimal digits, or -1.
int32_t wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 3) return -1;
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
std::string readFileName(std::string& value, const char* name, std::string_view text) {
    value.clear();
    if (text.empty()) return {};
    std::u32string characters;
    if (!decodeUtf8(text, characters)) return std::string(name) + ": not a file name in UTF-8: " + shown(text);
    // A control character (a NUL among them, which would cut the name short) is in no file name
    // a user gives.
    for (char32_t c : characters)
        if (isControl(c)) return std::string(name) + ": not a file name: " + shown(text);
    std::vector<WCHAR> path = utf16Of(characters);
    DWORD attributes = GetFileAttributesW(path.data());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::string(name) + ": no such file: " + shown(text);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::string(name) + ": a folder, not a file: " + shown(text);
    std::vector<WCHAR> full(GetFullPathNameW(path.data(), 0, nullptr, nullptr) + 1, 0);
    DWORD length = GetFullPathNameW(path.data(), DWORD(full.size()), full.data(), nullptr);
    value = length > 0 && length < full.size() ? encodeUtf8(charactersOf(full.data())) : std::string(text);
    return {};
}

std::string readMessage(std::string& value, std::string_view text) {
    value.clear();
    std::u32string characters;
    if (!decodeUtf8(text, characters)) return "message: not UTF-8 text: " + shown(text);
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
    return line.empty() ? line : "message: " + line;
}

std::string readGlyphs(std::string& value, std::string_view text) {
    value.clear();
    const std::string katakana = "; the katakana rain";
    std::u32string characters;
    if (!decodeUtf8(text, characters)) return "glyphs: not UTF-8 text" + katakana + ": " + shown(text);
    if (characters.empty()) return "glyphs: none given" + katakana;
    if (characters.size() > mostRainGlyphs)
        return "glyphs: " + std::to_string(characters.size()) + " characters, more than " +
               std::to_string(mostRainGlyphs) + katakana;
    std::string line = leaveOutUndrawable(characters, true);
    if (characters.empty()) return "glyphs: " + line + katakana;
    value = encodeUtf8(characters);
    return line.empty() ? line : "glyphs: " + line;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string readColor(uint32_t& value, std::string_view text) {
    value = defaultRainColor;
    std::string_view digits = !text.empty() && text.front() == '#' ? text.substr(1) : text;
    uint32_t color = 0;
    bool parsed = digits.size() == 6;
    for (size_t i = 0; parsed && i < digits.size(); ++i) {
        int digit = hexDigit(digits[i]);
        parsed = digit >= 0;
        color = color << 4 | uint32_t(digit);
    }
    if (!parsed) return "color: not RRGGBB in hexadecimal (such as 00FF00); the green rain: " + shown(text);
    value = color;
    return {};
}

}  // namespace

std::string readRainSetting(RainSettings& settings, RainSetting setting, std::string_view text) {
    switch (setting) {
    case RainSetting::Scale: {
        int32_t scale = wholeNumber(text);
        if (scale < smallestRainScale || scale > largestRainScale) {
            settings.scale = RainSettings{}.scale;
            return "not a number from " + std::to_string(smallestRainScale) + " to " +
                   std::to_string(largestRainScale) + ": " + shown(text);
        }
        settings.scale = scale;
        return {};
    }
    case RainSetting::Label: return readSwitch(settings.labelShown, text);
    case RainSetting::Music: return readSwitch(settings.music, text);
    case RainSetting::MaxFrameRate: {
        int32_t rate = wholeNumber(text);
        if (rate < 1) {
            settings.maxFrameRate = fullFrameRate;
            return "not a number of frames a second from 1 up: " + shown(text);
        }
        settings.maxFrameRate = rate < fullFrameRate ? rate : fullFrameRate;
        return {};
    }
    case RainSetting::Picture: return readFileName(settings.picture, "picture", text);
    case RainSetting::Message: return readMessage(settings.message, text);
    case RainSetting::Module: return readFileName(settings.module, "module", text);
    case RainSetting::Glyphs: return readGlyphs(settings.glyphs, text);
    case RainSetting::Color: return readColor(settings.color.colors[0], text);
    }
    return "no such setting";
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
