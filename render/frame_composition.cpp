#include "render/frame_composition.h"

#include <algorithm>
#include <cmath>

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
    composition.fadeOwed = 0;
    composition.framesDrifted = 0;
}

TrailFade trailFadeFor(float trail) {
    if (!(trail < 1)) return TrailFade{fadeColor, 1.0 / std::max(double(trail), 1.0)};
    const double kept = std::pow(1.0 - double(fadeColor >> 24) / 255.0, 1.0 / trail);
    return TrailFade{ARGB(std::lround(255.0 * (1.0 - kept))) << 24, 1.0};
}

namespace {

// What lies behind the rain: the backdrop, or the hatch in each stripe's ink.
void fillBackground(const GlyphAtlas& atlas, const RainStreams& streams, const RenderSurfaces& surfaces) {
    const LayerSize size = surfaces.RenderSize;
    GpGraphics* frame = surfaces.FrameLayer.graphics;
    if (atlas.backdropBrush) {
        GdipFillRectangle(frame, atlas.backdropBrush, 0.0f, 0.0f, size.width, size.height);
        return;
    }
    const size_t inks = atlas.inks.size();
    if (inks == 1) {
        GdipFillRectangle(frame, atlas.inks[0].hatchBrush, 0.0f, 0.0f, size.width, size.height);
        return;
    }
    for (size_t stripe = 0; stripe < inks; ++stripe) {
        const int32_t left = int32_t(size.width * stripe / inks), right = int32_t(size.width * (stripe + 1) / inks);
        GdipFillRectangle(frame, atlas.inks[(stripe + streams.inkShift) % inks].hatchBrush, REAL(left), 0.0f,
                          REAL(right - left), size.height);
    }
}

}  // namespace

void composeFrame(FrameComposition& composition, RainStreams& streams, const GlyphAtlas& atlas,
                  const RenderSurfaces& surfaces) {
    // The stream pass reads PictureLayer's memory directly, which may lag behind the drawing into
    // it until GdiFlush. The present has run every call drawn before it, so at the start of a
    // frame this costs nothing, and the frame's own calls stay together for the present to run.
    GdiFlush();
    const LayerSize size = surfaces.RenderSize;
    if (composition.framesPerInk > 0 && ++composition.framesDrifted >= composition.framesPerInk) {
        composition.framesDrifted = 0;
        streams.inkShift = uint16_t((streams.inkShift + 1) % std::max<size_t>(atlas.inks.size(), 1));
    }
    fillBackground(atlas, streams, surfaces);
    composition.fadeOwed += composition.fadeShare;
    if (composition.fadeOwed >= 1) {
        composition.fadeOwed -= 1;
        GdipFillRectangle(surfaces.TrailLayer.graphics, atlas.fadeBrush, 0.0f, 0.0f, size.width, size.height);
    }
    updateStreams(streams, atlas, surfaces, composition.frameCounter);
    composition.frameCounter = composition.frameCounter + 1;
    if (composition.frameCounter == counterRewind) composition.frameCounter = counterRewoundTo;
    if (composition.frameCounter % pulsePeriod == 0) composition.pulseSign = -composition.pulseSign;
    if (composition.pulseSign == 1)
        BitBlt(surfaces.TrailLayer.dc, 0, 0, size.width, size.height, surfaces.PictureLayer.dc, 0, 0, SRCPAINT);
    BitBlt(surfaces.FrameLayer.dc, 0, 0, size.width, size.height, surfaces.TrailLayer.dc, 0, 0, SRCPAINT);
}
