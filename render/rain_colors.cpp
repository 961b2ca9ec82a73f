#include "render/rain_colors.h"

#include <algorithm>
#include <cmath>

uint32_t gradientColor(const uint32_t* colors, size_t count, double position) {
    if (count == 0) return defaultRainColor;
    if (count == 1) return colors[0] & 0xFFFFFF;
    const double along = std::clamp(position, 0.0, 1.0) * double(count - 1);
    const size_t left = std::min(size_t(along), count - 2);
    const double share = along - double(left);
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const double a = (colors[left] >> shift) & 0xFF, b = (colors[left + 1] >> shift) & 0xFF;
        out |= uint32_t(std::lround(a + (b - a) * share)) << shift;
    }
    return out;
}

uint32_t hueColor(double hue) {
    const double sixths = (hue - std::floor(hue)) * 6.0;
    // Each channel full within a third of the circle of its own hue, falling to none over the
    // sixth on either side.
    auto channel = [sixths](double centre) {
        double distance = std::fabs(sixths - centre);
        distance = std::min(distance, 6.0 - distance);
        return uint32_t(std::lround(255.0 * std::clamp(2.0 - distance, 0.0, 1.0)));
    };
    return channel(0) << 16 | channel(2) << 8 | channel(4);
}
