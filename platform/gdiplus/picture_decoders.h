#pragma once
// The picture decoders behind GdipCreateBitmapFromStream and GdipCreateBitmapFromFile: each takes
// a whole file in memory and makes a straight ARGB bitmap of it, or fails and makes nothing.
// gdiplus_decode.cpp reads the file and picks the decoder by the file's first bytes.
#include <cstddef>
#include <cstdint>

#include "platform/gdiplus/gdiplus_internal.h"

// Whether a decoded picture of that size may be made: at most 16384 pixels a side and 256 MiB
// as ARGB. Decoders ask before they decode anything, so a hostile header costs nothing, and refuse
// a picture beyond it with ValueOverflow.
bool pictureSizeAllowed(uint32_t width, uint32_t height);

// A new, transparent straight-ARGB bitmap for a decoder to fill, its rows `width` words apart;
// null (and *bitmap null) when it cannot be made.
Image* newPictureBitmap(uint32_t width, uint32_t height, GpBitmap** bitmap);

GpStatus decodePng(const uint8_t* file, size_t size, GpBitmap** bitmap);
GpStatus decodeJpeg(const uint8_t* file, size_t size, GpBitmap** bitmap);
GpStatus decodeWebp(const uint8_t* file, size_t size, GpBitmap** bitmap);
