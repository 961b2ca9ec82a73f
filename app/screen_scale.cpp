#include "app/screen_scale.h"

#include <algorithm>

#include "app/rain_settings.h"

namespace {

constexpr int32_t standardDpi = 96;
constexpr int32_t scaleAtStandardDpi = 2;
// The dots per inch that one step of scale spans.
constexpr int32_t dpiPerScale = standardDpi / scaleAtStandardDpi;

}  // namespace

int32_t rainScaleForDpi(int32_t dotsPerInch) {
    if (dotsPerInch <= 0) dotsPerInch = standardDpi;
    dotsPerInch = std::min(dotsPerInch, dpiPerScale * (largestRainScale + 1));
    // Rounded to the nearest, a half down: (dpi + 23) / 48 in whole numbers.
    const int32_t scale = (dotsPerInch + dpiPerScale / 2 - 1) / dpiPerScale;
    return std::clamp(scale, smallestRainScale, largestRainScale);
}
