#include "render/frame_composition.h"

namespace {
constexpr int32_t pulsePeriod = 1000;  // frames the picture pulse stays on, then off
// After about 2.3 years at 30 frames a second the count would pass the 32-bit limit. Before it
// can, it steps back by a whole number of on-and-off periods, to a value past the highlight gate
// with the same place in the pulse cycle, so the run goes on exactly as before.
constexpr int32_t counterRewind = 2147482000;  // a multiple of 2 × pulsePeriod
constexpr int32_t counterRewoundTo = 2 * pulsePeriod;
}  // namespace

void clearTrailLayer(const RenderSurfaces& surfaces) { GdipGraphicsClear(surfaces.TrailLayer.graphics, 0xFF000000); }

void initFrameCounter(FrameComposition& composition) {
    composition.frameCounter = 250;
    composition.pulseSign = -1;
}

void composeFrame(FrameComposition& composition, RainStreams& streams, const GlyphAtlas& atlas,
                  const RenderSurfaces& surfaces) {
    // The stream pass reads PictureLayer's memory directly, which may lag behind the drawing into
    // it until GdiFlush. The present has run every call drawn before it, so at the start of a
    // frame this costs nothing, and the frame's own calls stay together for the present to run.
    GdiFlush();
    const LayerSize size = surfaces.RenderSize;
    const REAL width = size.width, height = size.height;
    GdipFillRectangle(surfaces.FrameLayer.graphics, atlas.hatchBrush, 0.0f, 0.0f, width, height);
    GdipFillRectangle(surfaces.TrailLayer.graphics, atlas.fadeBrush, 0.0f, 0.0f, width, height);
    updateStreams(streams, atlas, surfaces, composition.frameCounter);
    composition.frameCounter = composition.frameCounter + 1;
    if (composition.frameCounter == counterRewind) composition.frameCounter = counterRewoundTo;
    if (composition.frameCounter % pulsePeriod == 0) composition.pulseSign = -composition.pulseSign;
    if (composition.pulseSign == 1)
        BitBlt(surfaces.TrailLayer.dc, 0, 0, size.width, size.height, surfaces.PictureLayer.dc, 0, 0, SRCPAINT);
    BitBlt(surfaces.FrameLayer.dc, 0, 0, size.width, size.height, surfaces.TrailLayer.dc, 0, 0, SRCPAINT);
}
