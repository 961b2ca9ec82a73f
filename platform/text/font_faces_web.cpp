// Font faces in a web page, which has no fontconfig: the faces that fontconfig resolves the
// demo's fonts to on Linux, bundled with the page as files of its data (fonts/). Every family
// but the fallback face's own name is Liberation Serif, metric-compatible with "Times New Roman",
// the only family the demo asks for; a character it lacks (the half-width katakana) falls back to
// IPA Mincho, which has no bold, so a bold weight emboldens it, as fontconfig asks on Linux. There
// is no italic face: the upright one serves.
//
// The page's data holds subsets of these fonts under names of their own (Deluge Serif, Deluge
// Kana: the characters the pages draw, each rendered as by the whole font); the whole fonts are
// written beside them when a text needs a character outside the subsets, and are taken then.
#include "platform/text/font_faces.h"

#include <algorithm>
#include <string>

namespace {

struct FaceFiles {
    const char* whole;
    const char* subset;
};

const FaceFiles regularFiles{"fonts/LiberationSerif-Regular.ttf", "fonts/deluge-serif.ttf"};
const FaceFiles boldFiles{"fonts/LiberationSerif-Bold.ttf", "fonts/deluge-serif-bold.ttf"};
const FaceFiles fallbackFiles{"fonts/ipam.ttf", "fonts/deluge-kana.ttf"};

constexpr int boldWeight = 600;        // from here on the bold face is the nearest
constexpr int emboldenedWeight = 700;  // fontconfig's bold: a face without one is emboldened

FT_Face openFile(const char* file) {
    FT_Library library = freetypeLibrary();
    FT_Face face = nullptr;
    if (!library || FT_New_Face(library, file, 0, &face) != 0) return nullptr;
    return face;
}

FT_Face openFiles(const FaceFiles& files) {
    FT_Face face = openFile(files.whole);
    return face ? face : openFile(files.subset);
}

// The family a bundled face holds, as the face names it: the whole font's once it is there, else
// the subset's.
std::string familyOf(const FaceFiles& files) {
    FT_Face face = openFiles(files);
    std::string family = face && face->family_name ? face->family_name : "";
    if (face) FT_Done_Face(face);
    return family;
}

}  // namespace

FT_Face openMatchingFace(const char* family, int weight, bool, unsigned character, bool* embolden) {
    if (embolden) *embolden = false;
    std::string fallbackFamily = family ? familyOf(fallbackFiles) : std::string();
    bool fallback = !fallbackFamily.empty() && fallbackFamily == family;
    FT_Face face = openFiles(fallback ? fallbackFiles : weight >= boldWeight ? boldFiles : regularFiles);
    if (face && character && FT_Get_Char_Index(face, character) == 0) {
        FT_Done_Face(face);
        face = openFiles(fallbackFiles);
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
    for (const FaceFiles* files : {&regularFiles, &boldFiles, &fallbackFiles})
        if (std::string family = familyOf(*files); !family.empty()) families.push_back(family);
    std::sort(families.begin(), families.end());
    families.erase(std::unique(families.begin(), families.end()), families.end());
    return families;
}
