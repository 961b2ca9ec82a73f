#include "picture/user_picture.h"

#include <algorithm>
#include <vector>

#include "picture/picture_layer.h"
#include "render/glyph_atlas.h"

namespace {

// The share of the layer's width and height the message may take.
constexpr double messageShare = 0.9;
// The em the message is measured at before it is sized to fit.
constexpr REAL measuringEm = 100;
// White, at the alpha an opaque picture pixel keeps in the layer (255 × pictureAlphaScale): the
// letters light the layer as faintly as the embedded picture does.
constexpr ARGB messageInk = 0x03FFFFFF;

// Red, green and blue pass unchanged; the alpha becomes pictureAlphaScale × (luminance + alpha − 1):
// zero for dark or transparent pixels, the embedded picture's faint alpha for opaque white.
ColorMatrix lightTransform() {
    const REAL k = pictureAlphaScale;
    ColorMatrix transform{};
    transform.m[0][0] = transform.m[1][1] = transform.m[2][2] = transform.m[4][4] = 1;
    transform.m[0][3] = 0.299f * k;
    transform.m[1][3] = 0.587f * k;
    transform.m[2][3] = 0.114f * k;
    transform.m[3][3] = k;
    transform.m[4][3] = -k;
    return transform;
}

// EXIF's orientations 2 to 8 and the turn that sets each upright.
RotateFlipType uprightTurn(uint16_t orientation) {
    switch (orientation) {
    case 2: return RotateNoneFlipX;
    case 3: return Rotate180FlipNone;
    case 4: return RotateNoneFlipY;
    case 5: return Rotate90FlipX;
    case 6: return Rotate90FlipNone;
    case 7: return Rotate270FlipX;
    case 8: return Rotate270FlipNone;
    default: return RotateNoneFlipNone;
    }
}

void turnUpright(GpImage* picture) {
    UINT size = 0;
    if (GdipGetPropertyItemSize(picture, PropertyTagOrientation, &size) != Ok || size < sizeof(PropertyItem) + 2)
        return;
    std::vector<PropertyItem> item(size / sizeof(PropertyItem) + 1);
    if (GdipGetPropertyItem(picture, PropertyTagOrientation, size, item.data()) != Ok) return;
    if (item[0].type != PropertyTagTypeShort || item[0].length < 2 || !item[0].value) return;
    RotateFlipType turn = uprightTurn(*static_cast<const uint16_t*>(item[0].value));
    if (turn != RotateNoneFlipNone) GdipImageRotateFlip(picture, turn);
}

}  // namespace

GpImage* loadUserPicture(const WCHAR* path, std::string& problem) {
    GpBitmap* bitmap = nullptr;
    GpStatus status = GdipCreateBitmapFromFile(path, &bitmap);
    REAL width = 0, height = 0;
    if (bitmap) GdipGetImageDimension(bitmap, &width, &height);
    // GDI+ refuses what is too large with ValueOverflow (ours, from the header alone) or decodes
    // it (Windows'): both are said as too large.
    bool tooLarge = status == ValueOverflow || width > largestPictureSide || height > largestPictureSide ||
                    double(width) * height * 4 > largestPictureBytes;
    if (tooLarge || !bitmap || !(width >= 1 && height >= 1)) {
        problem = tooLarge ? "larger than 16384 pixels a side or 256 MB decoded"
                           : std::string("not a ") + pictureFormatsRead +
                                 " picture that can be read (damaged, unreadable, animated or of another kind)";
        GdipDisposeImage(bitmap);
        return nullptr;
    }
    turnUpright(bitmap);
    return bitmap;
}

void fillPictureLayer(RenderSurfaces& surfaces, GpImage* picture) {
    GpImageAttributes* attributes = colorTransformAttributes(lightTransform());
    RenderLayer& layer = surfaces.PictureLayer;
    createLayer(surfaces, layer);
    const double layerWidth = surfaces.RenderSize.width, layerHeight = surfaces.RenderSize.height;
    REAL width = 0, height = 0;
    GdipGetImageDimension(picture, &width, &height);
    if (width > 0 && height > 0) {
        // The centred part of the picture with the layer's proportions, drawn over the whole layer.
        const double scale = std::max(layerWidth / width, layerHeight / height);
        const double partWidth = layerWidth / scale, partHeight = layerHeight / scale;
        GpGraphics* graphics = nullptr;
        GdipCreateFromHDC(layer.dc, &graphics);
        GdipDrawImageRectRect(graphics, picture, 0, 0, REAL(layerWidth), REAL(layerHeight),
                              REAL((width - partWidth) / 2), REAL((height - partHeight) / 2), REAL(partWidth),
                              REAL(partHeight), UnitPixel, attributes, nullptr, nullptr);
        GdipDeleteGraphics(graphics);
    }
    GdipDisposeImageAttributes(attributes);
}

void writeMessageLayer(RenderSurfaces& surfaces, const WCHAR* message) {
    createLayer(surfaces, surfaces.PictureLayer);
    rewriteMessageLayer(surfaces, message);
}

void rewriteMessageLayer(RenderSurfaces& surfaces, const WCHAR* message) {
    const RenderLayer& layer = surfaces.PictureLayer;
    const RectF whole{0, 0, REAL(surfaces.RenderSize.width), REAL(surfaces.RenderSize.height)};
    GpGraphics* graphics = nullptr;
    GpStringFormat* format = nullptr;
    GpFontFamily* family = nullptr;
    GpFont* font = nullptr;
    GpSolidFill* ink = nullptr;
    GdipCreateFromHDC(layer.dc, &graphics);
    GdipGraphicsClear(graphics, 0);
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
    GdipCreateStringFormat(0, 0, &format);
    GdipSetStringFormatAlign(format, StringAlignmentCenter);
    GdipSetStringFormatLineAlign(format, StringAlignmentCenter);
    GdipCreateFontFamilyFromName(glyphFamilyName, nullptr, &family);
    GdipCreateFont(family, measuringEm, FontStyleBold, UnitPixel, &font);
    // Measured at one em, the line is then drawn at the em that makes it fit.
    RectF box{};
    GdipMeasureString(graphics, message, -1, font, &whole, format, &box, nullptr, nullptr);
    GdipDeleteFont(font);
    font = nullptr;
    if (box.Width > 0 && box.Height > 0) {
        const double fit = std::min(messageShare * whole.Width / box.Width, messageShare * whole.Height / box.Height);
        GdipCreateFont(family, REAL(measuringEm * fit), FontStyleBold, UnitPixel, &font);
        GdipCreateSolidFill(messageInk, &ink);
        GdipDrawString(graphics, message, -1, font, &whole, format, ink);
    }
    GdipDeleteBrush(ink);
    GdipDeleteFont(font);
    GdipDeleteFontFamily(family);
    GdipDeleteStringFormat(format);
    GdipDeleteGraphics(graphics);
}
