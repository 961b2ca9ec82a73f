#include "app/rain_settings.h"

namespace {

// A whole number written in one to three decimal digits, or -1.
int32_t wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 3) return -1;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string readSwitch(bool& value, std::string_view text) {
    int32_t number = wholeNumber(text);
    if (number != 0 && number != 1) return "not 0 or 1: " + std::string(text);
    value = number == 1;
    return {};
}

}  // namespace

std::string readRainSetting(RainSettings& settings, RainSetting setting, std::string_view text) {
    switch (setting) {
    case RainSetting::Scale: {
        int32_t scale = wholeNumber(text);
        if (scale < smallestRainScale || scale > largestRainScale)
            return "not a number from " + std::to_string(smallestRainScale) + " to " +
                   std::to_string(largestRainScale) + ": " + std::string(text);
        settings.scale = scale;
        return {};
    }
    case RainSetting::Label: return readSwitch(settings.labelShown, text);
    case RainSetting::Music: return readSwitch(settings.music, text);
    case RainSetting::MaxFrameRate: {
        int32_t rate = wholeNumber(text);
        if (rate < 1) return "not a number of frames a second from 1 up: " + std::string(text);
        settings.maxFrameRate = rate < fullFrameRate ? rate : fullFrameRate;
        return {};
    }
    }
    return "no such setting";
}
