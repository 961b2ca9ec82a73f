#include "render/rain_streams.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr float startOffsetLow = 10.0f;  // extra height above the top edge at the first start
constexpr float startOffsetHigh = 200.0f;
constexpr float restartConstant = -1.0f;  // restart height −1 − glyphFontSize; one more pixel below

int32_t nearest(double v) { return static_cast<int32_t>(std::lrint(v)); }

// A new speed and stamp height, so that the next pass stamps.
void startStream(RainStream& s, RandomSource& random, float y, float speedFactor) {
    s.y = y;
    s.speed = randomRange(random, float(minSpeed), float(maxSpeed)) * speedFactor;
    s.lastStampY = nearest(double(s.y) - cellHeight + restartConstant);
}

float randomColumn(RandomSource& random, LayerSize size) {
    return static_cast<float>(randomUnit(random) * (int32_t(size.width) - int32_t(cellWidth)));
}

// Stamps on lit picture pixels are highlighted once the gate is passed; only pixels well inside
// the layer are read, from memory that composeFrame has flushed before the pass.
GlyphVariant stampVariant(float x, float y, const RenderSurfaces& surfaces, int32_t frameCounter) {
    const LayerSize size = surfaces.RenderSize;
    double w = size.width, h = size.height;
    bool candidate = x > 0 && y > 0 && x < w - glyphFontSize && y < h - glyphFontSize && frameCounter > highlightGate;
    if (!candidate || !surfaces.PictureLayer.pixels) return Trail;
    const auto* picture = static_cast<const uint32_t*>(surfaces.PictureLayer.pixels);
    return picture[nearest(x) + nearest(y) * int32_t(size.width)] != 0 ? Highlight : Trail;
}

void drawGlyph(const RenderLayer& layer, GpBitmap* glyph, float x, float y) {
    GdipDrawImageRect(layer.graphics, glyph, x, y, float(cellWidth), float(cellHeight));
}

// A stamp of the glyph picked last, at height y, when the stream is more than a cell below its
// last stamp there.
void stampIfDue(RainStreams& streams, RainStream& s, float y, uint16_t ink, const GlyphAtlas& atlas,
                const RenderSurfaces& surfaces, int32_t frameCounter) {
    if (double(y) - s.lastStampY <= cellHeight) return;
    GlyphVariant variant = stampVariant(s.x, y, surfaces, frameCounter);
    drawGlyph(surfaces.TrailLayer, glyphBitmap(atlas, streams.currentGlyph, variant, ink), s.x, y);
    s.lastStampY = nearest(y);
}

// The ink of a column: the atlas's inks lie in stripes across the width, turned by `shift`.
uint16_t inkOf(float x, const GlyphAtlas& atlas, LayerSize size, uint16_t shift) {
    const size_t inks = atlas.inks.size();
    if (inks < 2) return 0;
    const size_t stripe = std::min(size_t(double(x) * double(inks) / size.width), inks - 1);
    return uint16_t((stripe + shift) % inks);
}

}  // namespace

void initStreams(RainStreams& streams, LayerSize size) {
    streams.table = new (std::nothrow) RainStream[streams.count]();
    if (!streams.table) return;
    for (uint16_t i = 0; i < streams.count; ++i) {
        RainStream& s = streams.table[i];
        s.x = randomColumn(streams.random, size);
        float offset = randomRange(streams.random, startOffsetLow, startOffsetHigh);
        startStream(s, streams.random, static_cast<float>(-double(glyphFontSize) - offset), streams.speed);
    }
}

void updateStreams(RainStreams& streams, const GlyphAtlas& atlas, const RenderSurfaces& surfaces,
                   int32_t frameCounter) {
    if (!streams.table) return;
    const LayerSize size = surfaces.RenderSize;
    for (uint16_t i = 0; i < streams.count; ++i) {
        RainStream& s = streams.table[i];
        const uint16_t ink = inkOf(s.x, atlas, size, streams.inkShift);
        stampIfDue(streams, s, s.y, ink, atlas, surfaces, frameCounter);
        streams.currentGlyph = static_cast<uint16_t>(nearest(randomUnit(streams.random) * atlas.highestGlyph));
        drawGlyph(surfaces.FrameLayer, glyphBitmap(atlas, streams.currentGlyph, Trail, ink), s.x, s.y);
        drawGlyph(surfaces.FrameLayer, glyphBitmap(atlas, streams.currentGlyph, Head, ink), s.x, s.y);
        const double from = s.y;
        const int steps = int(std::ceil(double(s.speed) / maxSpeed));
        for (int step = 1; step < steps; ++step)
            stampIfDue(streams, s, static_cast<float>(from + double(s.speed) * step / steps), ink, atlas, surfaces,
                       frameCounter);
        s.y = static_cast<float>(from + s.speed);
        if (s.y > size.height) {
            s.x = randomColumn(streams.random, size);
            startStream(s, streams.random, static_cast<float>(double(restartConstant) - glyphFontSize), streams.speed);
        }
    }
}

void freeStreamTable(RainStreams& streams) {
    delete[] streams.table;
    streams.table = nullptr;
}
