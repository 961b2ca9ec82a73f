#include "picture/picture_layer.h"

#include <cstring>
#include <string>
#include <vector>

#include "picture/base91.h"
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

// The picture decoded from `block`, or null.
GpImage* loadBlockPicture(const DataBlock& block) {
    const std::vector<uint8_t> bytes = decodeBase91(readPictureText(block));
    return imageFromMemory(bytes.data(), int32_t(bytes.size()));
}

}  // namespace

void buildPictureLayer(RenderSurfaces& surfaces, const DataBlock& block) {
    buildPictureLayerFrom(surfaces, loadBlockPicture(block));
}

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
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
    void* locked = memory ? GlobalLock(memory) : nullptr;
    if (!locked) {
        if (memory) GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(locked, bytes, static_cast<size_t>(length));
    GlobalUnlock(memory);

    // The stream owns the block, and GDI+ holds the stream for as long as the image may read it:
    // the block lives exactly as long as the image needs it. A build disposes of its picture
    // once it is drawn, so a program that rebuilds the layer (at every change of the window's
    // size) holds no block between builds.
    IStream* stream = nullptr;
    if (CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK) {
        GlobalFree(memory);
        return nullptr;
    }
    GpBitmap* image = nullptr;
    GdipCreateBitmapFromStream(stream, &image);
    stream->Release();
    return image;
}
