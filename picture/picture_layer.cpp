#include "picture/picture_layer.h"

#include <cstring>
#include <string>

#include "picture/base91.h"
#include "picture/picture_block.h"
#include "platform/win32/com_stream.h"
#include "platform/win32/win32.h"

namespace {

// Red, green and blue pass unchanged; alpha is scaled by pictureAlphaScale.
ColorMatrix pictureColorTransform() {
    ColorMatrix transform{};
    const REAL diagonal[5] = {1, 1, 1, pictureAlphaScale, 1};
    for (int i = 0; i < 5; ++i) transform.m[i][i] = diagonal[i];
    return transform;
}

// The picture decoded from the embedded block, or null.
GpImage* loadEmbeddedPicture() {
    std::string pictureText = readPictureText();
    int32_t length = 0;
    const uint8_t* bytes = decodeBase91(pictureText, length);
    return imageFromMemory(bytes, length);
}

}  // namespace

void buildPictureLayer(RenderSurfaces& surfaces) { buildPictureLayerFrom(surfaces, loadEmbeddedPicture()); }

GpImageAttributes* colorTransformAttributes(const ColorMatrix& transform) {
    GpImageAttributes* attributes = nullptr;
    GdipCreateImageAttributes(&attributes);
    GdipSetImageAttributesColorMatrix(attributes, ColorAdjustTypeDefault, TRUE, &transform, nullptr,
                                      ColorMatrixFlagsDefault);
    return attributes;
}

void buildPictureLayerFrom(RenderSurfaces& surfaces, GpImage* picture) {
    GpImageAttributes* attributes = colorTransformAttributes(pictureColorTransform());
    RenderLayer& layer = surfaces.PictureLayer;
    createLayer(surfaces, layer);
    const LayerSize size = surfaces.RenderSize;

    REAL width = 0, height = 0;
    GdipGetImageDimension(picture, &width, &height);
    // A negative top moves a shorter picture down onto the layer's bottom edge.
    REAL pictureTop = height - static_cast<REAL>(size.height);
    if (!(pictureTop < 0)) pictureTop = 0;

    // No quality settings: an unscaled draw at a whole position copies the picture's pixels.
    GpGraphics* graphics = nullptr;
    GdipCreateFromHDC(layer.dc, &graphics);
    const REAL layerWidth = size.width, layerHeight = size.height;
    GdipDrawImageRectRect(graphics, picture, 0, 0, layerWidth, layerHeight, 0, pictureTop, layerWidth, layerHeight,
                          UnitPixel, attributes, nullptr, nullptr);
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(picture);
    GdipDisposeImageAttributes(attributes);
}

GpImage* imageFromMemory(const uint8_t* bytes, int32_t length) {
    // No bytes, or a block that cannot be made or locked, would leave nothing to copy into.
    if (!bytes || length <= 0) return nullptr;
    // One block serves the process: made by the first call, reused by later calls with a picture
    // of the same length (the embedded one always is) and made anew for another length, so that
    // the stream reads exactly the picture. A build disposes of its picture before the next
    // build makes another, so a program that rebuilds the layer (at every change of the
    // window's size) holds one block, where a block per call would grow with every build.
    static HGLOBAL memory = nullptr;
    if (memory && GlobalSize(memory) != static_cast<SIZE_T>(length)) {
        GlobalFree(memory);
        memory = nullptr;
    }
    if (!memory) memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
    void* locked = GlobalLock(memory);
    if (!locked) {
        if (memory) GlobalFree(memory);
        memory = nullptr;
        return nullptr;
    }
    std::memcpy(locked, bytes, static_cast<size_t>(length));
    GlobalUnlock(memory);

    // The stream does not own the block.
    IStream* stream = nullptr;
    CreateStreamOnHGlobal(memory, FALSE, &stream);
    GpBitmap* image = nullptr;
    GdipCreateBitmapFromStream(stream, &image);
    if (stream) stream->Release();
    return image;
}
