#pragma once
// The per-frame composition of the layers and the frame count behind its two timed effects.
#include <cstdint>

#include "render/glyph_atlas.h"
#include "render/rain_streams.h"
#include "render/render_surfaces.h"

struct FrameComposition {
    int32_t frameCounter = 0;  // 250 at the start, one more every frame
    int32_t pulseSign = 0;     // −1 or +1; +1 while the picture is OR-ed into the trails
};

// TrailLayer starts opaque black.
void clearTrailLayer(const RenderSurfaces& surfaces);
void initFrameCounter(FrameComposition& composition);

// Builds the frame in FrameLayer: hatch background and stream heads, then the faded trails with
// this frame's stamps and, in pulse periods, the picture, OR-ed over them. The fills take the
// atlas's fade and hatch brushes.
void composeFrame(FrameComposition& composition, RainStreams& streams, const GlyphAtlas& atlas,
                  const RenderSurfaces& surfaces);
