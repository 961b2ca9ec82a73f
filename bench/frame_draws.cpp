#include "bench/frame_draws.h"

#include <unordered_map>

extern "C" GpStatus __real_GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                             REAL height);

namespace {

struct AtlasCell {
    uint16_t glyph;
    GlyphVariant variant;
};

FrameDraws* recording = nullptr;
const Rain* recorded = nullptr;  // the rain whose draws are recorded
std::unordered_map<const GpImage*, AtlasCell> atlasCells;
bool recognised = true;

void record(const GpGraphics* graphics, const GpImage* image, REAL x, REAL y) {
    auto cell = atlasCells.find(image);
    bool intoTrail = graphics == recorded->surfaces.TrailLayer.graphics;
    if (cell == atlasCells.end() || (!intoTrail && graphics != recorded->surfaces.FrameLayer.graphics)) {
        recognised = false;
        return;
    }
    recording->draws.push_back({x, y, cell->second.glyph, cell->second.variant, intoTrail});
}

}  // namespace

extern "C" GpStatus __wrap_GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width,
                                             REAL height) {
    if (recording) record(graphics, image, x, y);
    return __real_GdipDrawImageRect(graphics, image, x, y, width, height);
}

void recordGlyphDraws(FrameDraws* frame, const Rain& rain) {
    recording = frame;
    recorded = &rain;
    if (!frame) return;
    frame->draws.clear();
    atlasCells.clear();
    for (uint16_t glyph = 0; glyph <= highestKatakanaGlyph; ++glyph)
        for (unsigned variant = 0; variant < glyphVariantCount; ++variant)
            atlasCells[glyphBitmap(rain.atlas, glyph, GlyphVariant(variant))] = {glyph, GlyphVariant(variant)};
}

bool glyphDrawsRecognised() { return recognised; }
