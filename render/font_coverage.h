#pragma once
// Which characters some installed font can draw, asked of GDI as a Windows program asks it: each
// installed font family (EnumFontFamiliesExA) is asked for the characters not yet found
// (GetGlyphIndicesW). A character no family has would be drawn as a box: the settings say so and
// leave it out. Every family is opened once, so this is called when settings are read, never in
// the frame loop.
#include <vector>

#include "platform/gdi/gdi.h"

// For each UTF-16 unit, whether some installed font has a glyph for it. Units are looked up one by
// one, so a surrogate half (half of a character beyond the Basic Multilingual Plane) has none.
std::vector<bool> installedFontsHave(const std::vector<WCHAR>& characters);
