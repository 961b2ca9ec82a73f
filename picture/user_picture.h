#pragma once
// A picture or a message of the user's in PictureLayer, in place of the embedded picture: the
// picture filled into the layer keeping its proportions (a wallpaper's "fill"), lit where it is
// light and opaque, or the message drawn large and centred, lit where its letters are. The rain
// highlights its glyphs there as it does over the embedded picture.
#include <string>

#include "platform/gdiplus/gdiplus.h"
#include "render/render_surfaces.h"

// The largest picture taken: 16384 pixels a side and 256 MiB decoded, as Windows' GDI+ would
// decode a larger one whole.
inline constexpr REAL largestPictureSide = 16384;
inline constexpr double largestPictureBytes = 256.0 * 1024 * 1024;

// The picture file `path` (zero-terminated UTF-16) decoded and turned upright as its EXIF
// orientation says; null, with `problem` saying why in a few words, when it cannot be shown.
// Needs GDI+ started; the caller disposes of the picture.
GpImage* loadUserPicture(const WCHAR* path, std::string& problem);

// Creates the surfaces' PictureLayer and fills it with `picture`: scaled by the larger of the
// layer's width and height over the picture's, centred, what overflows cut. A layer pixel is lit
// where the picture is opaque and lighter than about 0.3 in luminance, so that a photo and a logo
// on black both show. The picture is kept: a rain made anew fills it again.
void fillPictureLayer(RenderSurfaces& surfaces, GpImage* picture);

// Creates the surfaces' PictureLayer and writes `message` (zero-terminated UTF-16) into it on one
// line, centred, in the glyphs' family and as large as fits the layer with a margin all round.
void writeMessageLayer(RenderSurfaces& surfaces, const WCHAR* message);

// Writes `message` over the whole of the PictureLayer already made, as writeMessageLayer writes
// it: for a line that changes while the rain runs (the clock).
void rewriteMessageLayer(RenderSurfaces& surfaces, const WCHAR* message);
