#pragma once
// The settings of the rain's page for live wallpapers (rain.html), from its query string:
// scale=N (1 to 8), fps=1 for the frame-rate label, music=1 for the module once the page has had
// a click or a key.
#include "app/rain_settings.h"

// Reads "?scale=3&fps=1&music=1" (the '?' may be left out). A wallpaper has no one to read an
// error: a parameter that is missing, malformed or out of range keeps its default, and unknown
// parameters are ignored.
RainSettings parseRainPageQuery(const char* query);
