// Font faces in a web page, which has no fontconfig: the faces that fontconfig resolves the
// demo's fonts to on Linux, bundled with the page as files of its data (fonts/). Every family
// but IPA Mincho's own name is Liberation Serif, metric-compatible with "Times New Roman", the
// only family the demo asks for; a character it lacks (the half-width katakana) falls back to IPA
// Mincho, which has no bold, so a bold weight emboldens it, as fontconfig asks on Linux. There is
// no italic face: the upright one serves.
#include "platform/text/font_faces.h"

#include <algorithm>
#include <string>

namespace {

const char* const regularFile = "fonts/LiberationSerif-Regular.ttf";
const char* const boldFile = "fonts/LiberationSerif-Bold.ttf";
const char* const fallbackFile = "fonts/ipam.ttf";

constexpr int boldWeight = 600;       // from here on the bold face is the nearest
constexpr int emboldenedWeight = 700;  // fontconfig's bold: a face without one is emboldened

FT_Face openFile(const char* file) {
    FT_Library library = freetypeLibrary();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, file, 0, &face) != 0) return nullptr;
    return face;
}

// The family a bundled file holds, as its face names it.
std::string familyOf(const char* file) {
    FT_Face face = openFile(file);
    std::string family = face && face->family_name ? face->family_name : "";
    if (face) FT_Done_Face(face);
    return family;
}

}  // namespace

FT_Face openMatchingFace(const char* family, int weight, bool, unsigned character, bool* embolden) {
    if (embolden) *embolden = false;
    static const std::string fallbackFamily = familyOf(fallbackFile);
    bool fallback = family && !fallbackFamily.empty() && fallbackFamily == family;
    FT_Face face = openFile(fallback ? fallbackFile : weight >= boldWeight ? boldFile : regularFile);
    if (face && character && FT_Get_Char_Index(face, character) == 0) {
        FT_Done_Face(face);
        face = openFile(fallbackFile);
        if (face && FT_Get_Char_Index(face, character) == 0) {
            FT_Done_Face(face);
            face = nullptr;
        }
    }
    if (face && embolden) *embolden = weight >= emboldenedWeight && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    return face;
}

std::vector<std::string> installedFontFamilies() {
    std::vector<std::string> families;
    for (const char* file : {regularFile, boldFile, fallbackFile})
        if (std::string family = familyOf(file); !family.empty()) families.push_back(family);
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}
