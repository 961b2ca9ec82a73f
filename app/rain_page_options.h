#pragma once
// The settings of the rain's page for live wallpapers (rain.html), from its query string: those of
// the settings' table (rainSettingTable) that the page takes, each as name=value; picture=FILE and
// module=FILE name files in the program's own file system (where the page puts a file it was
// given), music=1 plays the module once the page has had a click or a key. The same text,
// name=value pairs joined by '&', carries the settings a page hands the running program.
#include <string>
#include <vector>

#include "app/rain_settings.h"

// Reads "?scale=3&fps=1&message=Hello%20world" (the '?' may be left out), each name and value
// URL-decoded ("%XX" a byte, '+' a space; a '%' without two hexadecimal digits after it stays as
// it is), and each value through the one check (readRainSetting). A parameter that is missing
// keeps its default and unknown parameters are ignored; one whose value cannot be used keeps its
// default, or what was kept of it, and `lines`, when given, gets the line the check says of it,
// named ("scale: not a number from 1 to 8: 9").
RainSettings parseRainPageQuery(const char* query, std::vector<std::string>* lines = nullptr);

// The page's settings as the program takes them from `query`, for the page's panel to show: a line
// "name=value" for each, the value as the doors write it ("scale=8" for "scale=08").
std::string rainPageSettingsTaken(const char* query);

// The same, each line written on stderr, which the page shows on its status line.
RainSettings readRainPageQuery(const char* query);

// A query string's name or value, URL-decoded as above.
std::string urlDecoded(std::string_view text);
