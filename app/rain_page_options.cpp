#include "app/rain_page_options.h"

#include <string_view>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The settings by their names in the query.
struct PageSetting {
    const char* name;
    RainSetting setting;
};
constexpr PageSetting pageSettings[] = {
    {"scale", RainSetting::Scale},     {"fps", RainSetting::Label},       {"music", RainSetting::Music},
    {"picture", RainSetting::Picture}, {"message", RainSetting::Message}, {"module", RainSetting::Module},
    {"glyphs", RainSetting::Glyphs},   {"color", RainSetting::Color},
};

}  // namespace

std::string urlDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) << 4 | hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

RainSettings parseRainPageQuery(const char* query, std::vector<std::string>* lines) {
    RainSettings settings;
    std::string_view rest = query ? query : "";
    if (!rest.empty() && rest.front() == '?') rest.remove_prefix(1);
    while (!rest.empty()) {
        size_t end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string name = urlDecoded(pair.substr(0, equals)), value = urlDecoded(pair.substr(equals + 1));
        for (const PageSetting& known : pageSettings) {
            if (name != known.name) continue;
            std::string line = readRainSetting(settings, known.setting, value);
            // The numbers and switches say nothing: their defaults are plain from the page.
            bool own = known.setting != RainSetting::Scale && known.setting != RainSetting::Label &&
                       known.setting != RainSetting::Music;
            if (lines && own && !line.empty()) lines->push_back(line);
        }
    }
    return settings;
}
