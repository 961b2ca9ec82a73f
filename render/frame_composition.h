#pragma once
// The per-frame composition of the layers and the frame count behind its two timed effects.
#include <cstdint>

#include "render/glyph_atlas.h"
#include "render/rain_streams.h"
#include "render/render_surfaces.h"

struct FrameComposition {
    int32_t frameCounter = 0;  // 250 at the start, one more every frame
    int32_t pulseSign = 0;     // −1 or +1; +1 while the picture is OR-ed into the trails
    double fadeShare = 1;      // the share of frames that fade the trails, 0 to 1, spread evenly
    double fadeOwed = 0;       // the fades owed so far, of which the frames draw the whole ones
    int32_t framesPerInk = 0;  // the frames after which the inks drift one stripe left; 0: they stay
    int32_t framesDrifted = 0;  // since they last drifted
    // The hatch of several inks, each in its stripe, drawn into a bitmap of the layers' size when
    // the inks are laid (and again when they drift) and drawn whole every frame: one draw costs a
    // fraction of a fill for each stripe, narrow fills being slow row by row.
    GpBitmap* stripedHatch = nullptr;
    GpGraphics* stripedHatchGraphics = nullptr;
    uint16_t stripedHatchShift = 0;  // the streams' inkShift it was drawn at
};

// How the trails fade to last `trail` times as long as the demo's (0.25 to 4): the brush's
// colour and the share of frames it fades. Longer trails fade by the demo's brush on a share of
// 1 / trail of the frames (a weaker brush would leave each pixel stuck at a brightness its
// rounding no longer lowers); shorter ones every frame, by the brush whose trail-th power is the
// demo's. At 1, the demo's.
struct TrailFade {
    ARGB color;
    double share;
};
TrailFade trailFadeFor(float trail);

// The striped hatch for layers of `size`, when the atlas has several inks and no backdrop.
void createStripedHatch(FrameComposition& composition, const GlyphAtlas& atlas, LayerSize size);
void releaseStripedHatch(FrameComposition& composition);

// TrailLayer starts opaque black.
void clearTrailLayer(const RenderSurfaces& surfaces);
void initFrameCounter(FrameComposition& composition);

// Builds the frame in FrameLayer: hatch background (each stripe of the atlas's inks in its own,
// or the atlas's backdrop) and stream heads, then the trails, faded on their share of frames,
// with this frame's stamps and, in pulse periods, the picture, OR-ed over them. The fills take the
// atlas's fade, hatch and backdrop brushes. Every framesPerInk frames the inks drift a stripe.
void composeFrame(FrameComposition& composition, RainStreams& streams, const GlyphAtlas& atlas,
                  const RenderSurfaces& surfaces);
