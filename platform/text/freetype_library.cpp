// The process's FreeType library, shared by the font finders of every platform.
#include "platform/text/font_faces.h"

FT_Library freetypeLibrary() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}
