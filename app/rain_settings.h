#pragma once
// What a door of the rain other than the demo may choose (the screensaver's command line, the
// Windows screensaver's registry and dialog, the wallpaper page's query string, the frame tool),
// and the one place that checks it. The demo reads nothing and takes none of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/frame_limiter.h"
#include "render/rain_colors.h"

inline constexpr int32_t smallestRainScale = 1;
inline constexpr int32_t largestRainScale = 8;
inline constexpr size_t longestRainMessage = 256;  // characters
inline constexpr size_t mostRainGlyphs = 256;
inline constexpr size_t mostRainColors = 8;

// The rain's colours: one, a gradient of up to mostRainColors across the screen from left to
// right, or a rainbow (the hue across the width, drifting slowly).
struct RainPalette {
    std::array<uint32_t, mostRainColors> colors{defaultRainColor};  // RRGGBB, the first `count` used
    uint8_t count = 1;
    bool rainbow = false;  // the colours are not used then

    bool operator==(const RainPalette&) const = default;
};

// What lies behind the rain: the hatch in the rain's colour, one colour, plain black, or (on the
// page only) nothing: the canvas stays transparent where nothing is drawn.
enum class RainBackdrop : uint8_t { Hatch, Color, None, Transparent };
struct RainBackground {
    RainBackdrop backdrop = RainBackdrop::Hatch;
    uint32_t color = 0;  // RRGGBB, for RainBackdrop::Color

    bool operator==(const RainBackground&) const = default;
};

// Each setting at its default.
struct RainSettings {
    int32_t scale = 2;                     // screen pixels per layer pixel, smallestRainScale to largestRainScale
    bool labelShown = false;               // the frame-rate label
    bool music = false;                    // the module, where the sound library and the module lie beside the program
    int32_t maxFrameRate = fullFrameRate;  // frames a second at most, 1 to fullFrameRate
    std::string picture{};  // a PNG, JPEG or WebP file (a full path) shown through the rain; "": the embedded picture
    std::string message{};  // a line (UTF-8) shown through the rain in place of any picture; "": none
    std::string module{};   // a module file (a full path) played in place of kv-deluge.it; "": that one
    std::string glyphs{};   // the characters (UTF-8) that rain; "": the 56 half-width katakana
    RainPalette color{};                   // the rain's colours
    float speed = 1;                       // the streams fall this many times as fast, 0.25 to 4
    int32_t streams = 256;                 // the number of streams, 16 to 4096
    float trail = 1;                       // the trails last this many times as long, 0.25 to 4
    RainBackground background{};           // what lies behind the rain
    bool clock = false;                    // the time, HH:MM, written through the rain as a message is

    bool operator==(const RainSettings&) const = default;
};

enum class RainSetting { Scale, Label, Music, MaxFrameRate, Picture, Message, Module, Glyphs, Color };

// Reads one setting from the text a door holds for it:
// - the scale as a whole number from 1 to 8, the label and the music as 0 or 1, the frame rate as
//   a whole number from 1 up (more than fullFrameRate is fullFrameRate), each written in one to
//   three decimal digits;
// - the picture and the module as the name of a file that exists, kept as its full path ("":
//   none); whether it is a picture, or a module the sound library plays, is judged when it is
//   opened (openPictureSetting, the doors' music);
// - the message as a line of UTF-8: control characters become spaces, and it is cut after
//   longestRainMessage characters ("": none);
// - the glyphs as 1 to mostRainGlyphs characters of UTF-8;
// - the colour as RRGGBB in hexadecimal, with or without a leading '#'.
// Characters that no installed font has (those beyond U+FFFF among them), and control characters
// among the glyphs, are left out of the message and the glyphs.
// Returns "" when the text was taken as it is; otherwise one line that names the setting and says
// what was wrong ("glyphs: none given"), and the setting holds what was kept of the text, or its
// default when nothing could be.
std::string readRainSetting(RainSettings& settings, RainSetting setting, std::string_view text);

// A colour as readRainSetting reads it: RRGGBB, in capitals.
std::string colorText(uint32_t color);

// Writes a line about the settings on stderr, after the program's name: where every door's lines
// go (the saver's log, the frame tool's output, the page's status line).
void sayRainSettingLine(const std::string& line);
