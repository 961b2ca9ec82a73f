#include "app/unicode_text.h"

#include "platform/text/utf8.h"

namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

bool decodeUtf8(std::string_view text, std::u32string& characters) {
    characters.clear();
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80                    ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : (lead & 0xF0) == 0xE0        ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
        if (length == 0 || text.size() - i < length) return false;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = c << 6 | (next & 0x3F);
        }
        // The shortest form only (0xC0, 0xC1 and 0xF5 up never lead, above); no surrogates.
        const char32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (c < least || c > 0x10FFFF || isSurrogate(c)) return false;
        characters += c;
        i += length;
    }
    return true;
}

std::string encodeUtf8(std::u32string_view characters) {
    std::string out;
    for (char32_t c : characters) appendUtf8(out, c);
    return out;
}

std::vector<WCHAR> utf16Of(std::u32string_view characters) {
    std::vector<WCHAR> out;
    out.reserve(characters.size() + 1);
    for (char32_t c : characters) {
        if (c >= 0x10000) {
            out.push_back(WCHAR(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(WCHAR(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(WCHAR(c));
        }
    }
    out.push_back(0);
    return out;
}

std::u32string charactersOf(const WCHAR* text) {
    std::u32string out;
    for (; text && *text; ++text) {
        char32_t c = char16_t(*text);
        if (c >= 0xD800 && c < 0xDC00 && char16_t(text[1]) >= 0xDC00 && char16_t(text[1]) < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (char16_t(*++text) - 0xDC00);
        else if (isSurrogate(c)) c = replacementCharacter;
        out += c;
    }
    return out;
}
