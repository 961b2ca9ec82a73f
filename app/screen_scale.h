#pragma once
// The scale a rain takes where the user has chosen none, from the screen's dots per inch: the
// glyphs keep the size they have at scale 2 on a 96 DPI screen, in whole screen pixels.
#include <cstdint>

// 2 × dotsPerInch / 96 to the nearest whole number, a half rounded down (the finer of two scales
// equally near), from smallestRainScale to largestRainScale: 2 at 96 DPI, 2 at 120, 3 at 144, 4 at
// 192, 8 from 384 on. A screen that gives no DPI (0 or less) is taken as 96.
int32_t rainScaleForDpi(int32_t dotsPerInch);
