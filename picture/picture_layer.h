#pragma once
// PictureLayer: the embedded picture drawn once, very faintly, as the rain's hidden mask. A layer
// pixel is lit when its 32-bit word is not 0.
#include <cstdint>

#include "picture/picture_block.h"
#include "platform/gdiplus/gdiplus.h"
#include "render/render_surfaces.h"

// The picture's alpha is multiplied by this when it is drawn into the layer (not 1/75).
inline constexpr REAL pictureAlphaScale = 0.0133333f;

// Decodes the picture of `block` (the embedded one unless given), creates the surfaces'
// PictureLayer and draws the picture into it; a block that holds no picture leaves the layer all 0.
// Needs GDI+ started and the render surfaces created.
void buildPictureLayer(RenderSurfaces& surfaces, const DataBlock& block = PictureBlock);

// Creates the surfaces' PictureLayer and draws `picture` into it, left-aligned: a picture shorter
// than the layer sits on its bottom edge, a taller one is cut below the layer's height. Disposes
// of the picture. A null picture leaves the layer all 0.
void buildPictureLayerFrom(RenderSurfaces& surfaces, GpImage* picture);

// Image attributes that draw through `transform` (for every colour kind, no grey-scale transform);
// the caller disposes of them.
GpImageAttributes* colorTransformAttributes(const ColorMatrix& transform);

// A GDI+ image of the picture file in `bytes`, or null when the bytes are not a picture GDI+
// reads. The bytes are copied into a global memory block of the image's own, which the stream it
// is read from owns: GDI+ may read the stream for as long as the image lives, and the block is
// freed when the image is disposed of and the stream released.
GpImage* imageFromMemory(const uint8_t* bytes, int32_t length);
