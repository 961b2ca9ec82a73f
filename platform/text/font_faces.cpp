#include "platform/text/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

FT_Face openMatchingFace(const char* family, int weight, bool italic, unsigned character, bool* embolden) {
    if (embolden) *embolden = false;
    FT_Library library = freetypeLibrary();
    if (!library || !FcInit()) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family ? family : ""));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcCharSet* characters = nullptr;
    if (character) {
        characters = FcCharSetCreate();
        FcCharSetAddChar(characters, character);
        FcPatternAddCharSet(pattern, FC_CHARSET, characters);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
    }
    FcBool synthetic = FcFalse;
    if (face && embolden && FcPatternGetBool(match, FC_EMBOLDEN, 0, &synthetic) == FcResultMatch)
        *embolden = synthetic == FcTrue;
    if (face && character && FT_Get_Char_Index(face, character) == 0) {
        FT_Done_Face(face);
        face = nullptr;
    }
    if (match) FcPatternDestroy(match);
    if (characters) FcCharSetDestroy(characters);
    FcPatternDestroy(pattern);
    return face;
}

std::vector<std::string> installedFontFamilies() {
    std::vector<std::string> families;
    if (!FcInit()) return families;
    FcPattern* scalable = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, nullptr);
    FcObjectSet* family = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = scalable && family ? FcFontList(nullptr, scalable, family) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;  // a face may have several names; the first is its own
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
            families.emplace_back(reinterpret_cast<const char*>(name));
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (family) FcObjectSetDestroy(family);
    if (scalable) FcPatternDestroy(scalable);
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}
