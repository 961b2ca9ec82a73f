// Builds the glyph atlas as the demo does, on the GDI+ this runs on, and writes its 168 bitmaps
// as one PNG sheet at 1:1: 56 rows of 12 × 12 cells, a row per glyph from U+FF66, the columns
// Trail, Head and Highlight; each bitmap lies over black, so a transparent pixel is black. The
// PNG is written by GDI+'s own encoder.
//
//   atlas-sheet OUT.png
#include <cstdio>
#include <cwchar>
#include <vector>

#include "app/rain_session.h"

namespace {

// The CLSID of GDI+'s encoder for the MIME type, or false.
bool encoderFor(const WCHAR* mimeType, CLSID* clsid) {
    UINT count = 0, size = 0;
    if (GdipGetImageEncodersSize(&count, &size) != Ok || size == 0) return false;
    std::vector<unsigned char> buffer(size);
    ImageCodecInfo* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    if (GdipGetImageEncoders(count, size, codecs) != Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && std::wcscmp(codecs[i].MimeType, mimeType) == 0) {
            *clsid = codecs[i].Clsid;
            return true;
        }
    return false;
}

BYTE overBlack(ARGB color, int shift) {
    unsigned alpha = color >> 24, channel = (color >> shift) & 0xFF;
    return BYTE((channel * alpha + 127) / 255);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atlas-sheet OUT.png\n");
        return 2;
    }
    wchar_t path[MAX_PATH];
    if (!MultiByteToWideChar(CP_ACP, 0, argv[1], -1, path, MAX_PATH)) return 2;

    // The rain as the demo builds it, with no window: the layers are memory bitmaps like the
    // screen's, and nothing is presented.
    RainSession session;
    if (!openRainSession(session, nullptr, {800, 500}, RainSettings{.scale = 1})) {
        std::fprintf(stderr, "atlas-sheet: GDI+ did not start\n");
        return 1;
    }

    const int cell = cellWidth, rows = highestKatakanaGlyph + 1, columns = int(glyphVariantCount);
    GpBitmap* sheet = nullptr;
    bool ok = GdipCreateBitmapFromScan0(columns * cell, rows * cell, 0, PixelFormat32bppARGB, nullptr, &sheet) == Ok;
    for (int glyph = 0; ok && glyph < rows; ++glyph)
        for (int variant = 0; ok && variant < columns; ++variant) {
            GpBitmap* bitmap = glyphBitmap(session.rain.atlas, uint16_t(glyph), GlyphVariant(variant));
            for (int y = 0; ok && y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    ARGB color = 0;
                    if (bitmap) GdipBitmapGetPixel(bitmap, x, y, &color);
                    ARGB opaque = 0xFF000000u | ARGB(overBlack(color, 16)) << 16 | ARGB(overBlack(color, 8)) << 8 |
                                  overBlack(color, 0);
                    ok = GdipBitmapSetPixel(sheet, variant * cell + x, glyph * cell + y, opaque) == Ok;
                }
        }
    CLSID png{};
    ok = ok && encoderFor(L"image/png", &png) && GdipSaveImageToFile(sheet, path, &png, nullptr) == Ok;
    if (sheet) GdipDisposeImage(sheet);
    closeRainSession(session);
    if (!ok) {
        std::fprintf(stderr, "atlas-sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
