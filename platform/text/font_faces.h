#pragma once
// Finding font faces by family name and opening them with FreeType; shared by GDI text and
// GDI+ text. On Linux fontconfig finds the installed faces (font_faces.cpp); in a web page the
// faces are files bundled with the page (font_faces_web.cpp).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

// The process's FreeType library, made on first use; null if FreeType cannot start.
FT_Library freetypeLibrary();

// Opens the face that fontconfig ranks first for the family, weight (100 to 900, as in
// CreateFontA; 0 means normal) and slant, or null when none can be opened. When `character` is
// not 0 the face must also have that character. The caller closes it with FT_Done_Face.
// `embolden`, when given, tells whether fontconfig asks for a synthetic bold (a bold weight
// was asked for and the face has none).
FT_Face openMatchingFace(const char* family, int weight, bool italic, unsigned character = 0, bool* embolden = nullptr);

// The families of the installed scalable faces, each once, in name order: what a family name given
// to openMatchingFace finds as it is.
std::vector<std::string> installedFontFamilies();
