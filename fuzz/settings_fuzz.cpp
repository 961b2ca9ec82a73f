// The settings' text on any bytes, as a page's query string brings it: the query read and
// URL-decoded, every value through the table's one check, and the strict UTF-8 reading under it.
// Nothing may crash, the settings kept are always within their rows' bounds and in valid UTF-8,
// every line said is one line and names its setting, each setting written as the doors write it
// reads back to the same value without a line, and well-formed UTF-8 reads back to the same bytes.
#include <string>
#include <vector>

#include "app/rain_page_options.h"
#include "app/unicode_text.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/process_setup.h"
#include "render/font_coverage.h"

namespace {

size_t charactersIn(const std::string& text) {
    std::u32string characters;
    fuzzCheck(decodeUtf8(text, characters), "a kept text is UTF-8");
    return characters.size();
}

}  // namespace

// The fonts asked once first: what fontconfig keeps from its configuration is no input's.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ProcessSetup setup;
    installedFontsHave({'a'});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::u32string characters;
    if (decodeUtf8(text, characters)) {
        fuzzCheck(encodeUtf8(characters) == text, "UTF-8 read and written again is the same bytes");
        fuzzCheck(charactersOf(utf16Of(characters).data()) == characters.substr(0, characters.find(U'\0')),
                  "UTF-16 and back gives the same characters, up to a NUL");
    }
    fuzzCheck(urlDecoded(text).size() <= size, "URL-decoding never lengthens");

    std::vector<std::string> lines;
    const RainSettings settings = parseRainPageQuery(text.c_str(), &lines);
    for (const std::string& line : lines) {
        fuzzCheck(line.find('\n') == std::string::npos, "a line is one line");
        const size_t colon = line.find(": ");
        const RainSettingRow* named = rainSettingNamed(line.substr(0, colon == line.npos ? 0 : colon));
        fuzzCheck(named && (named->doors & PageDoor), "a line names a setting of the page");
    }
    fuzzCheck(settings.scale >= smallestRainScale && settings.scale <= largestRainScale, "the scale in range");
    fuzzCheck(settings.streams >= 16 && settings.streams <= 4096, "the streams in range");
    fuzzCheck(settings.speed >= 0.25f && settings.speed <= 4 && settings.trail >= 0.25f && settings.trail <= 4,
              "the speed and the trail in range");
    fuzzCheck(settings.color.count >= 1 && settings.color.count <= mostRainColors, "one to eight colours");
    for (uint32_t color : settings.color.colors) fuzzCheck(color <= 0xFFFFFF, "a colour is RRGGBB");
    fuzzCheck(settings.background.color <= 0xFFFFFF, "the background is RRGGBB");
    for (const RainSettingRow& row : rainSettingTable()) {
        if (!(row.doors & PageDoor)) continue;
        RainSettings again = settings;
        const std::string written = rainSettingText(settings, row.setting);
        // The glyphs' default is none, which no door may write.
        if (row.setting == RainSetting::Glyphs && written.empty()) continue;
        fuzzCheck(readRainSetting(again, row.setting, written, PageDoor).empty(), "a setting as written is taken");
        fuzzCheck(again == settings, "a setting as written reads back the same");
    }
    fuzzCheck(charactersIn(settings.message) <= longestRainMessage, "the message within its length");
    const size_t glyphs = charactersIn(settings.glyphs);
    fuzzCheck(glyphs <= mostRainGlyphs, "the glyphs within their count");
    for (char c : settings.glyphs + settings.message)
        fuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control character kept");
    return 0;
}
