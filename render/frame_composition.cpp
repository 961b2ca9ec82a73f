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

// The hatch of every ink in its stripe of columns, turned by `shift`, drawn anew into the
// striped hatch's bitmap.
void drawStripedHatch(FrameComposition& composition, const GlyphAtlas& atlas, LayerSize size, uint16_t shift) {
    GdipGraphicsClear(composition.stripedHatchGraphics, 0);
    const size_t inks = atlas.inks.size();
    for (size_t stripe = 0; stripe < inks; ++stripe) {
        const int32_t left = int32_t(size.width * stripe / inks), right = int32_t(size.width * (stripe + 1) / inks);
        GdipFillRectangle(composition.stripedHatchGraphics, atlas.inks[(stripe + shift) % inks].hatchBrush,
                          REAL(left), 0.0f, REAL(right - left), size.height);
    }
    composition.stripedHatchShift = shift;
}

// What lies behind the rain: the backdrop, the hatch of the one ink, or the striped hatch.
void fillBackground(FrameComposition& composition, const GlyphAtlas& atlas, const RainStreams& streams,
                    const RenderSurfaces& surfaces) {
    const LayerSize size = surfaces.RenderSize;
    GpGraphics* frame = surfaces.FrameLayer.graphics;
    if (atlas.backdropBrush) {
        GdipFillRectangle(frame, atlas.backdropBrush, 0.0f, 0.0f, size.width, size.height);
    } else if (composition.stripedHatch) {
        if (composition.stripedHatchShift != streams.inkShift)
            drawStripedHatch(composition, atlas, size, streams.inkShift);
        GdipDrawImageRect(frame, composition.stripedHatch, 0.0f, 0.0f, size.width, size.height);
    } else if (!atlas.inks.empty()) {
        GdipFillRectangle(frame, atlas.inks[0].hatchBrush, 0.0f, 0.0f, size.width, size.height);
    }
}

}  // namespace

void createStripedHatch(FrameComposition& composition, const GlyphAtlas& atlas, LayerSize size) {
    if (atlas.inks.size() < 2 || atlas.backdropBrush) return;
    GdipCreateBitmapFromScan0(size.width, size.height, 0, PixelFormat32bppPARGB, nullptr, &composition.stripedHatch);
    if (!composition.stripedHatch ||
        GdipGetImageGraphicsContext(composition.stripedHatch, &composition.stripedHatchGraphics) != Ok) {
        releaseStripedHatch(composition);
        return;
    }
    GdipSetPixelOffsetMode(composition.stripedHatchGraphics, PixelOffsetModeHalf);
    drawStripedHatch(composition, atlas, size, 0);
}

void releaseStripedHatch(FrameComposition& composition) {
    if (composition.stripedHatchGraphics) GdipDeleteGraphics(composition.stripedHatchGraphics);
    if (composition.stripedHatch) GdipDisposeImage(composition.stripedHatch);
    composition.stripedHatchGraphics = nullptr;
    composition.stripedHatch = nullptr;
}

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
    fillBackground(composition, atlas, streams, surfaces);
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
