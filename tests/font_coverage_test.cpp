// Which characters the installed fonts can draw, through the GDI calls a Windows program makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/objects/object_table.h"
#include "render/font_coverage.h"

namespace {

// Letters, digits and the half-width katakana are in the installed fonts (Liberation, IPA
// Mincho); no font has the private-use characters or a lone surrogate.
TEST(FontCoverage, SaysWhichCharactersNoInstalledFontHas) {
    LiveObjectReport before = liveObjectReport();
    struct Case {
        WCHAR character;
        bool drawable;
    } cases[] = {{u'A', true},      {u'0', true},       {u'\u00E9', true},  {u'\uFF71', true},
                 {u'\uFF9D', true}, {u'\uE000', false}, {u'\uF8FF', false}, {0xD83D, false}};
    std::vector<WCHAR> characters;
    for (const Case& c : cases) characters.push_back(c.character);
    std::vector<bool> drawable = installedFontsHave(characters);
    ASSERT_EQ(drawable.size(), characters.size());
    for (size_t i = 0; i < characters.size(); ++i)
        EXPECT_EQ(drawable[i], cases[i].drawable) << "U+" << std::hex << cases[i].character;
    EXPECT_TRUE(installedFontsHave({}).empty());
    LiveObjectReport after = liveObjectReport();
    EXPECT_EQ(after.live, before.live);
    EXPECT_EQ(after.misuse, before.misuse);
}

int CALLBACK collect(const LOGFONTA* font, const TEXTMETRICA*, DWORD fontType, LPARAM data) {
    auto* names = reinterpret_cast<std::vector<std::string>*>(data);
    names->push_back(font->lfFaceName);
    EXPECT_EQ(fontType, TRUETYPE_FONTTYPE);
    return names->size() < 100 ? 1 : 0;
}

int CALLBACK stopAtFirst(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
    ++*reinterpret_cast<int*>(data);
    return 0;
}

// Our GDI's enumeration and glyph lookup: every family, one family by name (in any case), a
// callback that stops it, and a font's characters with the missing ones marked.
TEST(FontCoverage, EnumeratesFamiliesAndLooksUpGlyphs) {
    HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTA every{};
    every.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::string> names;
    EXPECT_EQ(EnumFontFamiliesExA(dc, &every, collect, reinterpret_cast<LPARAM>(&names), 0), 1);
    EXPECT_NE(std::find(names.begin(), names.end(), "Liberation Serif"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "IPAMincho"), names.end());

    LOGFONTA named = every;
    std::strcpy(named.lfFaceName, "ipamincho");
    names.clear();
    EnumFontFamiliesExA(dc, &named, collect, reinterpret_cast<LPARAM>(&names), 0);
    EXPECT_EQ(names, std::vector<std::string>{"IPAMincho"});
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesExA(dc, &every, stopAtFirst, reinterpret_cast<LPARAM>(&calls), 0), 0);
    EXPECT_EQ(calls, 1);

    const WCHAR text[] = {u'A', u'\uFF71', u'\uE000'};
    WORD indices[3] = {};
    EXPECT_EQ(GetGlyphIndicesW(nullptr, text, 3, indices, GGI_MARK_NONEXISTING_GLYPHS), GDI_ERROR);
    HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "IPAMincho");
    HGDIOBJ previous = SelectObject(dc, font);
    EXPECT_EQ(GetGlyphIndicesW(dc, text, 3, indices, GGI_MARK_NONEXISTING_GLYPHS), 3u);
    EXPECT_NE(indices[0], 0xFFFF);
    EXPECT_NE(indices[1], 0xFFFF);
    EXPECT_EQ(indices[2], 0xFFFF);
    EXPECT_EQ(GetGlyphIndicesW(dc, text, 3, indices, 0), 3u);
    EXPECT_EQ(indices[2], 0) << "without the flag, the missing glyph";
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}

}  // namespace
