#include "app/rain_page_options.h"

#include <string_view>

RainSettings parseRainPageQuery(const char* query) {
    RainSettings settings;
    std::string_view rest = query ? query : "";
    if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = pair.substr(0, equals), value = pair.substr(equals + 1);
        if (name == "scale") readRainSetting(settings, RainSetting::Scale, value);
        else if (name == "fps") readRainSetting(settings, RainSetting::Label, value);
        else if (name == "music") readRainSetting(settings, RainSetting::Music, value);
    }
    return settings;
}
