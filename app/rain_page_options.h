#pragma once
// The settings of the rain's page for live wallpapers (rain.html), from its query string:
// scale=N (1 to 8), fps=1 for the frame-rate label, music=1 for the module once the page has had
// a click or a key, maxfps=N for at most N frames a second (more than 30 is 30).
#include "app/rain_settings.h"

// Reads "?scale=3&fps=1&music=1" (the '?' may be left out), each value decoded as a query string
// writes it ("%41" for 'A', '+' for a space). A parameter that is missing keeps its
// default, and unknown parameters are ignored; one whose value is malformed or out of range keeps
// its default too, and is said in a line on stderr ("scale: not a number from 1 to 8: 9"), which
// the page shows.
RainSettings parseRainPageQuery(const char* query);
