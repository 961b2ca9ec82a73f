// The settings' text on any bytes, as a page's query string brings it: the query read and
// URL-decoded, every value through the one check, and the strict UTF-8 reading under it. Nothing
// may crash, the settings kept are always within their bounds and in valid UTF-8, every line said
// is one line, and well-formed UTF-8 reads back to the same bytes.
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
    for (const std::string& line : lines) fuzzCheck(line.find('\n') == std::string::npos, "a line is one line");
    fuzzCheck(settings.scale >= smallestRainScale && settings.scale <= largestRainScale, "the scale in range");
    fuzzCheck(settings.color.colors[0] <= 0xFFFFFF, "the colour is RRGGBB");
    fuzzCheck(charactersIn(settings.message) <= longestRainMessage, "the message within its length");
    const size_t glyphs = charactersIn(settings.glyphs);
    fuzzCheck(glyphs <= mostRainGlyphs, "the glyphs within their count");
    for (char c : settings.glyphs + settings.message)
        fuzzCheck(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no control character kept");
    return 0;
}
