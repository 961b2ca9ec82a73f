#include "app/rain_page_options.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The settings by their names in the query; `named`: the check's lines name the setting already.
// The names are held in the table, so that it needs no relocation and stays read-only.
struct PageSetting {
    char name[8];
    RainSetting setting;
    bool named;
};
constexpr PageSetting pageSettings[] = {
    {"scale", RainSetting::Scale, false},    {"fps", RainSetting::Label, false},
    {"music", RainSetting::Music, false},    {"maxfps", RainSetting::MaxFrameRate, false},
    {"picture", RainSetting::Picture, true}, {"message", RainSetting::Message, true},
    {"module", RainSetting::Module, true},   {"glyphs", RainSetting::Glyphs, true},
    {"color", RainSetting::Color, true},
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
            if (lines && !line.empty()) lines->push_back(known.named ? line : name + ": " + line);
        }
    }
    return settings;
}

RainSettings readRainPageQuery(const char* query) {
    std::vector<std::string> lines;
    RainSettings settings = parseRainPageQuery(query, &lines);
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    return settings;
}
