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
        const RainSettingRow* row = rainSettingNamed(name);
        if (!row || !(row->doors & PageDoor)) continue;
        std::string line = readRainSetting(settings, row->setting, value, PageDoor);
        if (lines && !line.empty()) lines->push_back(line);
    }
    return settings;
}

std::string rainPageSettingsTaken(const char* query) {
    const RainSettings settings = parseRainPageQuery(query);
    std::string taken;
    for (const RainSettingRow& row : rainSettingTable())
        if (row.doors & PageDoor) taken += std::string(row.name) + "=" + rainSettingText(settings, row.setting) + "\n";
    return taken;
}

RainSettings readRainPageQuery(const char* query) {
    std::vector<std::string> lines;
    RainSettings settings = parseRainPageQuery(query, &lines);
    for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
    return settings;
}
