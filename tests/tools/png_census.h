// Pixel classes of a screenshot of the running demo, for the X-driven tests' checks of what the
// window shows (tests/harness/deluge-harness.sh, check_frame).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace census {

// Who drew the frame, which decides what counts as the 25% hatch's foreground and as light.
// Native: the hatch is 0xF0003800 over black (green 0x35) or over itself frame after frame
// (0x38), alone or OR-ed with a trail faded to its floor of 9, so red and blue at most 0x0F and
// green 0x33..0x3F; light is all channels above 0xC0. Wine: the hatch has red and blue 0, green
// 0x33..0x3A, where nothing lies on it (Wine's GDI+ draws no trails); light is all channels above
// 0x60, since the heads' thin anti-aliased katakana strokes seldom reach full coverage there.
enum class Renderer { Native, Wine };

struct Counts {
  int width = 0, height = 0;
  long lightInLabel = 0;   // light pixels inside the label's rectangle
  long lightOutside = 0;   // the same outside it: the heads of the rain
  long outside = 0;        // pixels outside the label's rectangle
  long hatchOn = 0;        // hatch-coloured pixels on the hatch's pattern places
  long patternPlaces = 0;  // pattern places outside the label
  long hatchOff = 0;       // hatch-coloured pixels off the pattern
  long uneven = 0;         // at scale 2 and up, pixels unlike the top-left pixel of their block
};

// Counts the classes of an RGB image, 3 bytes a pixel, rows packed. The frame is drawn at the
// given scale (1 to 8: each frame pixel a scale x scale block); the label's rectangle is x 2..29,
// y 2..14 and the pattern's places are even rows x mod 4 = 0, odd rows x mod 4 = 2, in frame
// pixels.
Counts count(const std::vector<std::uint8_t>& rgb, int width, int height, int scale, Renderer renderer);

// A sheet of the glyph atlas, 3 columns (Trail, Head, Highlight) of 56 rows of 12 x 12 cells:
// every Head cell must have ink (a channel above 0x40) and differ from every other, which a box
// drawn for a missing glyph would not. Empty when it does; otherwise what is wrong.
std::string checkAtlasHeads(const std::vector<std::uint8_t>& rgb, int width, int height);

// Reads a PNG file of any colour type as RGB 8-bit; false with a message on failure.
bool readPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height,
             std::string& error);

}  // namespace census
