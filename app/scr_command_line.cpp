#include "app/scr_command_line.h"

#include <cctype>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

const char* skipBlanks(const char* text) {
    while (isBlank(*text)) ++text;
    return text;
}

// The handle after the option's letter: an unsigned decimal number of 32 bits after blanks or a
// colon, with nothing but blanks after it. False for anything else, and for no number at all.
bool parseHandle(const char* text, uint32_t* handle) {
    text = skipBlanks(*text == ':' ? text + 1 : text);
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
    uint64_t value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + uint64_t(*text - '0');
        if (value > UINT32_MAX) return false;
    }
    if (*skipBlanks(text) != 0) return false;
    *handle = uint32_t(value);
    return true;
}

}  // namespace

ScrCommand parseScrCommandLine(const char* commandLine) {
    const char* text = skipBlanks(commandLine ? commandLine : "");
    if (*text == 0) return ScrCommand{ScrMode::Settings, 0};
    if (*text != '/' && *text != '-') return ScrCommand{ScrMode::Nothing, 0};
    char letter = char(std::tolower(static_cast<unsigned char>(text[1])));
    const char* rest = text + 2;
    // The letter alone: "/scale" is no /s.
    if (letter == 0 || !(*rest == 0 || *rest == ':' || isBlank(*rest))) return ScrCommand{ScrMode::Nothing, 0};
    uint32_t handle = 0;
    switch (letter) {
    case 's': return ScrCommand{ScrMode::Screens, 0};
    case 'p':
        if (parseHandle(rest, &handle) && handle != 0) return ScrCommand{ScrMode::Preview, handle};
        return ScrCommand{ScrMode::Nothing, 0};
    case 'c':
        // The owner is a courtesy: without a usable one the dialog still shows, owned by nobody.
        if (!parseHandle(rest, &handle)) handle = 0;
        return ScrCommand{ScrMode::Settings, handle};
    default: return ScrCommand{ScrMode::Nothing, 0};
    }
}
