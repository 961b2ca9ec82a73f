#pragma once
// The options of the rain's page for live wallpapers (rain.html), from its query string.
#include <cstdint>

struct RainPageOptions {
    int32_t scale = 2;      // screen pixels per layer pixel, 1 to 8
    bool fpsShown = false;  // fps=1: the frame-rate label
    bool music = false;     // music=1: the module, once the page has had a click or a key
};

// Reads "?scale=3&fps=1&music=1" (the '?' may be left out). A wallpaper has no one to read an
// error: a parameter that is missing, malformed or out of range keeps its default, and unknown
// parameters are ignored.
RainPageOptions parseRainPageQuery(const char* query);
