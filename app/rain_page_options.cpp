#include "app/rain_page_options.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct PageParameter {
    std::string_view name;
    RainSetting setting;
};

constexpr PageParameter pageParameters[] = {
    {"scale", RainSetting::Scale},
    {"fps", RainSetting::Label},
    {"music", RainSetting::Music},
    {"maxfps", RainSetting::MaxFrameRate},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A value as a query string writes it: "%XY" for the byte XY, '+' for a space. A '%' that is not
// followed by two hexadecimal digits stands for itself.
std::string decoded(std::string_view value) {
    std::string text;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '+') text += ' ';
        else if (value[i] == '%' && i + 2 < value.size() && hexDigit(value[i + 1]) >= 0 &&
                 hexDigit(value[i + 2]) >= 0) {
            text += char(hexDigit(value[i + 1]) * 16 + hexDigit(value[i + 2]));
            i += 2;
        } else text += value[i];
    }
    return text;
}

}  // namespace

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
        for (const PageParameter& parameter : pageParameters) {
            if (name != parameter.name) continue;
            std::string error = readRainSetting(settings, parameter.setting, decoded(value));
            if (!error.empty()) std::fprintf(stderr, "%.*s: %s\n", int(name.size()), name.data(), error.c_str());
        }
    }
    return settings;
}
