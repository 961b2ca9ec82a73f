#pragma once
// What a door of the rain other than the demo may choose (the screensaver's command line, the
// Windows screensaver's registry and dialog, the wallpaper page's query string and panel, the
// wallpaper hosts' properties, the frame tool): one table of the settings, and the one place that
// checks them. The demo reads nothing and takes none of it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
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
    std::string picture{};        // a PNG, JPEG or WebP file (a full path) shown through the rain; "": the embedded picture
    std::string message{};        // a line (UTF-8) shown through the rain in place of any picture; "": none
    std::string module{};         // a module file (a full path) played in place of kv-deluge.it; "": that one
    std::string glyphs{};         // the characters (UTF-8) that rain; "": the 56 half-width katakana
    RainPalette color{};          // the rain's colours
    float speed = 1;              // the streams fall this many times as fast, 0.25 to 4
    int32_t streams = 256;        // the number of streams, 16 to 4096
    float trail = 1;              // the trails last this many times as long, 0.25 to 4
    RainBackground background{};  // what lies behind the rain
    bool clock = false;           // the time, HH:MM, written through the rain as a message is

    bool operator==(const RainSettings&) const = default;
};

enum class RainSetting {
    Scale,
    Label,
    Music,
    MaxFrameRate,
    Picture,
    Message,
    Module,
    Glyphs,
    Color,
    Speed,
    Streams,
    Trail,
    Background,
    Clock
};

// The doors a setting may be chosen at, as bits: the screensaver's command line (and its
// xscreensaver description), the Windows screensaver's registry values and dialog, the page's
// query string, the page's settings panel, the wallpaper hosts' properties, and the frame tool's
// options.
enum RainDoor : uint8_t {
    SaverDoor = 1,
    RegistryDoor = 2,
    PageDoor = 4,
    PanelDoor = 8,
    HostsDoor = 16,
    FrameToolDoor = 32,
};

enum class RainSettingKind : uint8_t {
    Whole,       // a whole number from `low` to `high`
    Decimal,     // a number from `low` to `high`, taken to the nearest hundredth
    Switch,      // 0 or 1; an option without a value at the command lines
    File,        // the name of a file that exists
    Text,        // a line of UTF-8
    Colors,      // RRGGBB, up to mostRainColors of them separated by commas, or rainbow
    Background,  // hatch, RRGGBB, none, or (on the page) transparent
};

// One setting at every door. Its name is the same at each: the saver's -name, the frame tool's
// --name, the page's name=, the hosts' property; the registry's value is `registryName`.
struct RainSettingRow {
    RainSetting setting;
    char name[12];
    char registryName[12];  // "" where the registry does not keep it
    RainSettingKind kind;
    float low, high;      // for Whole and Decimal
    char defaultText[8];  // the default as the doors write it
    char emptyMeans[32];  // what an empty value stands for, where the doors keep texts ("": the default text)
    uint8_t doors;        // RainDoor bits
    char help[96];        // what it does, for the usages: "the number of streams"
};

// Every setting, in the order the doors list them.
std::span<const RainSettingRow> rainSettingTable();

// The row of a setting, and the row of a door's name (null: no such setting).
const RainSettingRow& rainSettingRow(RainSetting setting);
const RainSettingRow* rainSettingNamed(std::string_view name);

// Reads one setting from the text a door holds for it, as its row says:
// - whole numbers and switches in one to three decimal digits (four for more than 999); the
//   frame rate from 1 up, more than fullFrameRate being fullFrameRate; decimals such as 0.25,
//   to the nearest hundredth (a slider may give 1.500000);
// - the picture and the module as the name of a file that exists, kept as its full path ("":
//   none); whether it is a picture, or a module the sound library plays, is judged when it is
//   opened (openPictureSetting, the doors' music);
// - the message as a line of UTF-8: control characters become spaces, and it is cut after
//   longestRainMessage characters ("": none);
// - the glyphs as 1 to mostRainGlyphs characters of UTF-8;
// - the colour as RRGGBB in hexadecimal, with or without a leading '#', up to mostRainColors of
//   them separated by commas (a gradient), or "rainbow";
// - the background as "hatch", RRGGBB, "none", or at the page "transparent".
// Characters that no installed font has (those beyond U+FFFF among them), and control characters
// among the glyphs, are left out of the message and the glyphs.
// Returns "" when the text was taken as it is; otherwise one line that begins with the setting's
// name and says what was wrong ("glyphs: none given"), and the setting holds what was kept of the
// text, or its default when nothing could be.
std::string readRainSetting(RainSettings& settings, RainSetting setting, std::string_view text,
                            RainDoor door = SaverDoor);

// The setting at its default.
void resetRainSetting(RainSettings& settings, RainSetting setting);

// A setting as readRainSetting reads it back: the text a door shows or keeps for it.
std::string rainSettingText(const RainSettings& settings, RainSetting setting);

// A command line's usage lines for the settings of `door`, each option as `dashes` and the
// setting's name: "  -scale N       screen pixels per layer pixel, 1 to 8 (default 2)\n".
std::string rainSettingUsage(RainDoor door, const char* dashes);

// A colour as readRainSetting reads it: RRGGBB, in capitals.
std::string colorText(uint32_t color);

// Writes a line about the settings on stderr, after the program's name: where every door's lines
// go (the saver's log, the frame tool's output, the page's status line).
void sayRainSettingLine(const std::string& line);
