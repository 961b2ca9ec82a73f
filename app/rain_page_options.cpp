#include "app/rain_page_options.h"

#include <string_view>

namespace {

constexpr int32_t smallestScale = 1, largestScale = 8;

// A whole number of one to three digits, or -1.
int32_t wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 3) return -1;
    int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

RainPageOptions parseRainPageQuery(const char* query) {
    RainPageOptions options;
    std::string_view rest = query ? query : "";
    if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = pair.substr(0, equals);
        int32_t value = wholeNumber(pair.substr(equals + 1));
        if (name == "scale" && value >= smallestScale && value <= largestScale) options.scale = value;
        else if (name == "fps" && (value == 0 || value == 1)) options.fpsShown = value == 1;
        else if (name == "music" && (value == 0 || value == 1)) options.music = value == 1;
    }
    return options;
}
