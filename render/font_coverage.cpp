#include "render/font_coverage.h"

#include <algorithm>
#include <string>

namespace {

// Collects the families a device context can use: GDI+ draws with outline fonts only, and an
// "@" family is a vertical variant of another, with the same characters.
int CALLBACK collectFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data) {
    auto* families = reinterpret_cast<std::vector<std::string>*>(data);
    if (!(fontType & RASTER_FONTTYPE) && font->lfFaceName[0] != '@') families->emplace_back(font->lfFaceName);
    return 1;
}

}  // namespace

std::vector<bool> installedFontsHave(const std::vector<WCHAR>& characters) {
    std::vector<bool> found(characters.size(), false);
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<std::string> families;
    LOGFONTA every{};
    every.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(dc, &every, collectFamily, reinterpret_cast<LPARAM>(&families), 0);
    // A family is listed once for each character set it covers.
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());

    std::vector<WCHAR> asked;
    std::vector<size_t> askedAt;
    std::vector<WORD> indices;
    for (const std::string& family : families) {
        asked.clear();
        askedAt.clear();
        for (size_t i = 0; i < characters.size(); ++i)
            if (!found[i]) asked.push_back(characters[i]), askedAt.push_back(i);
        if (asked.empty()) break;
        HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str());
        HGDIOBJ previous = SelectObject(dc, font);
        indices.assign(asked.size(), 0xFFFF);
        if (GetGlyphIndicesW(dc, asked.data(), int(asked.size()), indices.data(), GGI_MARK_NONEXISTING_GLYPHS) !=
            GDI_ERROR)
            for (size_t j = 0; j < asked.size(); ++j)
                if (indices[j] != 0xFFFF) found[askedAt[j]] = true;
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return found;
}
