#pragma once
// The rain's colours, all from one colour by one rule: the trail glyphs' edges are that colour
// nearly transparent and their centre line lighter, the heads lighter still, the hatch a dark
// shade of it. Green, 00FF00, gives the demo's own: 0x1000FF00, 0xE0A0FFA0, 0xE8E8FFE8 and
// 0xF0003800. The highlight stays pale rose whatever the colour.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

inline constexpr uint32_t defaultRainColor = 0x00FF00;  // RRGGBB

struct RainColors {
    uint32_t trailEdge;        // ARGB at the trail glyph's left and right borders
    uint32_t trailCentre;      // ARGB along its centre line
    uint32_t head;             // ARGB of the head glyph
    uint32_t hatchForeground;  // ARGB of the hatch's quarter of the pixels
};

namespace rain_color_rule {
constexpr uint32_t channel(uint32_t rgb, int shift) { return (rgb >> shift) & 0xFF; }
// Each channel moved `part`/255 of the way to white, or scaled by `part`/255, to the nearest.
constexpr uint32_t towardWhite(uint32_t rgb, uint32_t part) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= (channel(rgb, shift) + ((255 - channel(rgb, shift)) * part + 127) / 255) << shift;
    return out;
}
constexpr uint32_t scaled(uint32_t rgb, uint32_t part) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= ((channel(rgb, shift) * part + 127) / 255) << shift;
    return out;
}
}  // namespace rain_color_rule

constexpr RainColors rainColorsFor(uint32_t rgb) {
    using namespace rain_color_rule;
    rgb &= 0xFFFFFF;
    return RainColors{0x10000000u | rgb, 0xE0000000u | towardWhite(rgb, 0xA0), 0xE8000000u | towardWhite(rgb, 0xE8),
                      0xF0000000u | scaled(rgb, 0x38)};
}

static_assert(rainColorsFor(defaultRainColor).trailEdge == 0x1000FF00);
static_assert(rainColorsFor(defaultRainColor).trailCentre == 0xE0A0FFA0);
static_assert(rainColorsFor(defaultRainColor).head == 0xE8E8FFE8);
static_assert(rainColorsFor(defaultRainColor).hatchForeground == 0xF0003800);

// How many inks a rain of several colours is drawn in: a stripe of columns each, across the
// width, so that every colour's glyphs are rendered once when the rain is built.
inline constexpr uint16_t paletteStripes = 24;

// The colour at `position` (0 at the left edge, 1 at the right) of a gradient through `count`
// colours (RRGGBB) spread evenly from left to right: each channel between its two neighbours,
// to the nearest.
uint32_t gradientColor(const uint32_t* colors, size_t count, double position);

// The fully saturated colour of `hue` (0 to 1 round the circle from red, through green at 1/3 and
// blue at 2/3), RRGGBB.
uint32_t hueColor(double hue);
