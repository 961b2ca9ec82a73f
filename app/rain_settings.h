#pragma once
// What a door of the rain other than the demo may choose (the screensaver's command line, the
// Windows screensaver's registry and dialog, the wallpaper page's query string), and the one
// place that checks it. The demo reads nothing and takes none of it.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/frame_limiter.h"

inline constexpr int32_t smallestRainScale = 1;
inline constexpr int32_t largestRainScale = 8;

// Each setting at its default.
struct RainSettings {
    int32_t scale = 2;                     // screen pixels per layer pixel, smallestRainScale to largestRainScale
    bool labelShown = false;               // the frame-rate label
    bool music = false;                    // the module, where the sound library and the module lie beside the program
    int32_t maxFrameRate = fullFrameRate;  // frames a second at most, 1 to fullFrameRate

    bool operator==(const RainSettings&) const = default;
};

enum class RainSetting { Scale, Label, Music, MaxFrameRate };

// Reads one setting from the text a door holds for it: the scale as a whole number from 1 to 8,
// the label and the music as 0 or 1, the frame rate as a whole number from 1 up (more than
// fullFrameRate is fullFrameRate), each written in one to three decimal digits. "" when the
// setting took the value; otherwise one line saying what is wrong with the text ("not a number
// from 1 to 8: 9"), and the setting keeps the value it had.
std::string readRainSetting(RainSettings& settings, RainSetting setting, std::string_view text);
