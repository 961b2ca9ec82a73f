// Which fonts are installed and which characters a font has: EnumFontFamiliesExA over the
// installed scalable families (fontconfig's, or a page's bundled faces), GetGlyphIndicesW over the
// face of the font selected into a device context. Together they tell which characters no
// installed font can draw, on Windows as here.
#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/text/font_faces.h"

int WINAPI EnumFontFamiliesExA(HDC dc, LPLOGFONTA font, FONTENUMPROCA callback, LPARAM data, DWORD flags) {
    (void)flags;  // reserved: always 0
    if (!deviceContextOf(dc, "EnumFontFamiliesExA") || !font || !callback) return 0;
    // Every face here is scalable, as TrueType faces are on Windows; a family whose name does not
    // fit a LOGFONTA could not be asked for by name, so it is left out.
    int answer = 1;
    for (const std::string& family : installedFontFamilies()) {
        if (family.size() >= LF_FACESIZE) continue;
        if (font->lfFaceName[0] && strncasecmp(font->lfFaceName, family.c_str(), LF_FACESIZE) != 0) continue;
        LOGFONTA found{};
        found.lfWeight = FW_NORMAL;
        found.lfCharSet = DEFAULT_CHARSET;
        std::memcpy(found.lfFaceName, family.c_str(), family.size() + 1);
        TEXTMETRICA metrics{};
        metrics.tmWeight = FW_NORMAL;
        metrics.tmCharSet = DEFAULT_CHARSET;
        answer = callback(&found, &metrics, TRUETYPE_FONTTYPE, data);
        if (answer == 0) break;
    }
    return answer;
}

DWORD WINAPI GetGlyphIndicesW(HDC dc, LPCWSTR text, int count, WORD* indices, DWORD flags) {
    DeviceContext* context = deviceContextOf(dc, "GetGlyphIndicesW");
    if (!context || !text || !indices || count < 0) return GDI_ERROR;
    auto* font = static_cast<GdiFont*>(lookupObject(context->font, ObjectKind::Font, "GetGlyphIndicesW"));
    if (!font || !font->face) return GDI_ERROR;
    for (int i = 0; i < count; ++i) {
        FT_UInt index = FT_Get_Char_Index(font->face, text[i]);
        indices[i] = index ? WORD(index) : (flags & GGI_MARK_NONEXISTING_GLYPHS) ? WORD(0xFFFF) : WORD(0);
    }
    return DWORD(count);
}
