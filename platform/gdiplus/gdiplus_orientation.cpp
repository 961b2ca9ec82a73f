// An image's orientation: the EXIF orientation a decoded picture carries, reported as GDI+ reports
// it (its property item), and GdipImageRotateFlip, which turns and mirrors the pixels. The decode
// itself leaves the pixels as stored, as GDI+'s does: a caller that wants a photo upright asks
// for the property and turns the image, with the same calls on Windows.
#include <cstdlib>
#include <cstring>

#include "platform/gdiplus/gdiplus_internal.h"

namespace {

Image* imageFor(GpImage* image, const char* call) {
    if (!gdiplusReady(call)) return nullptr;
    return static_cast<Image*>(lookupObject(handleOf(image), ObjectKind::Image, call));
}

constexpr UINT orientationItemSize = sizeof(PropertyItem) + sizeof(uint16_t);

}  // namespace

GpStatus WINGDIPAPI GdipGetPropertyItemSize(GpImage* image, PROPID propId, UINT* size) {
    Image* i = imageFor(image, "GdipGetPropertyItemSize");
    if (!i || !size) return InvalidParameter;
    if (propId != PropertyTagOrientation || !i->orientation) return PropertyNotFound;
    *size = orientationItemSize;
    return Ok;
}

GpStatus WINGDIPAPI GdipGetPropertyItem(GpImage* image, PROPID propId, UINT propSize, PropertyItem* buffer) {
    Image* i = imageFor(image, "GdipGetPropertyItem");
    if (!i || !buffer) return InvalidParameter;
    if (propId != PropertyTagOrientation || !i->orientation) return PropertyNotFound;
    if (propSize != orientationItemSize) return InvalidParameter;
    auto* value = reinterpret_cast<uint8_t*>(buffer + 1);
    std::memcpy(value, &i->orientation, sizeof i->orientation);
    *buffer = PropertyItem{PropertyTagOrientation, sizeof(uint16_t), PropertyTagTypeShort, value};
    return Ok;
}

// Turns the image `type` quarter turns clockwise, then mirrors it left to right for the FlipX
// types; a quarter turn swaps its width and height. Only an image that owns its pixels can be
// turned: pixels the caller supplied keep their layout.
GpStatus WINGDIPAPI GdipImageRotateFlip(GpImage* image, RotateFlipType type) {
    flushDeferredDrawing();  // recorded draws may read the image
    Image* i = imageFor(image, "GdipImageRotateFlip");
    if (!i || type < RotateNoneFlipNone || type > Rotate270FlipX) return InvalidParameter;
    if (!i->memory) return NotImplemented;
    const int turns = type & 3;
    const bool mirror = type & 4;
    const int32_t width = i->surface.width, height = i->surface.height;
    const int32_t turnedWidth = turns & 1 ? height : width, turnedHeight = turns & 1 ? width : height;
    auto* turned = static_cast<uint32_t*>(std::malloc(size_t(width) * size_t(height) * 4));
    if (!turned) return OutOfMemory;
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t* row = i->surface.row(y);
        for (int32_t x = 0; x < width; ++x) {
            int32_t tx = x, ty = y;
            switch (turns) {
            case 1: tx = height - 1 - y, ty = x; break;
            case 2: tx = width - 1 - x, ty = height - 1 - y; break;
            case 3: tx = y, ty = width - 1 - x; break;
            default: break;
            }
            if (mirror) tx = turnedWidth - 1 - tx;
            turned[size_t(ty) * size_t(turnedWidth) + size_t(tx)] = row[x];
        }
    }
    std::free(i->memory);
    i->memory = turned;
    i->surface.pixels = turned;
    i->surface.width = turnedWidth;
    i->surface.height = turnedHeight;
    i->surface.stride = turnedWidth;
    i->copyCurrent = false;
    return Ok;
}
