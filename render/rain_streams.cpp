#include "render/rain_streams.h"

#include <cmath>
#include <new>

namespace {

constexpr float startOffsetLow = 10.0f;  // extra height above the top edge at the first start
constexpr float startOffsetHigh = 200.0f;
constexpr float restartConstant = -1.0f;  // restart height −1 − glyphFontSize; one more pixel below

int32_t nearest(double v) { return static_cast<int32_t>(std::lrint(v)); }

// A new speed and stamp height, so that the next pass stamps.
void startStream(RainStream& s, RandomSource& random, float y) {
    s.y = y;
    s.speed = randomRange(random, float(minSpeed), float(maxSpeed));
    s.lastStampY = nearest(double(s.y) - cellHeight + restartConstant);
}

float randomColumn(RandomSource& random, LayerSize size) {
    return static_cast<float>(randomUnit(random) * (int32_t(size.width) - int32_t(cellWidth)));
}

// Stamps on lit picture pixels are highlighted once the gate is passed; only pixels well inside
// the layer are read, from memory that composeFrame has flushed before the pass.
GlyphVariant stampVariant(const RainStream& s, const RenderSurfaces& surfaces, int32_t frameCounter) {
    const LayerSize size = surfaces.RenderSize;
    double w = size.width, h = size.height;
    bool candidate =
        s.x > 0 && s.y > 0 && s.x < w - glyphFontSize && s.y < h - glyphFontSize && frameCounter > highlightGate;
    if (!candidate || !surfaces.PictureLayer.pixels) return Trail;
    const auto* picture = static_cast<const uint32_t*>(surfaces.PictureLayer.pixels);
    return picture[nearest(s.x) + nearest(s.y) * int32_t(size.width)] != 0 ? Highlight : Trail;
}

void drawGlyph(const RenderLayer& layer, GpBitmap* glyph, const RainStream& s) {
    GdipDrawImageRect(layer.graphics, glyph, s.x, s.y, float(cellWidth), float(cellHeight));
}

}  // namespace

void initStreams(RainStreams& streams, LayerSize size) {
    streams.table = new (std::nothrow) RainStream[streamCount]();
    if (!streams.table) return;
    for (uint16_t i = 0; i < streamCount; ++i) {
        RainStream& s = streams.table[i];
        s.x = randomColumn(streams.random, size);
        float offset = randomRange(streams.random, startOffsetLow, startOffsetHigh);
        startStream(s, streams.random, static_cast<float>(-double(glyphFontSize) - offset));
    }
}

void updateStreams(RainStreams& streams, const GlyphAtlas& atlas, const RenderSurfaces& surfaces,
                   int32_t frameCounter) {
    if (!streams.table) return;
    for (uint16_t i = 0; i < streamCount; ++i) {
        RainStream& s = streams.table[i];
        if (double(s.y) - s.lastStampY > cellHeight) {
            GlyphVariant variant = stampVariant(s, surfaces, frameCounter);
            drawGlyph(surfaces.TrailLayer, glyphBitmap(atlas, streams.currentGlyph, variant), s);
            s.lastStampY = nearest(s.y);
        }
        streams.currentGlyph = static_cast<uint16_t>(nearest(randomUnit(streams.random) * atlas.highestGlyph));
        drawGlyph(surfaces.FrameLayer, glyphBitmap(atlas, streams.currentGlyph, Trail), s);
        drawGlyph(surfaces.FrameLayer, glyphBitmap(atlas, streams.currentGlyph, Head), s);
        s.y = static_cast<float>(double(s.y) + s.speed);
        if (s.y > surfaces.RenderSize.height) {
            s.x = randomColumn(streams.random, surfaces.RenderSize);
            startStream(s, streams.random, static_cast<float>(double(restartConstant) - glyphFontSize));
        }
    }
}

void freeStreamTable(RainStreams& streams) {
    delete[] streams.table;
    streams.table = nullptr;
}
