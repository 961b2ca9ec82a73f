#pragma once
// The glyph atlas: the 56 half-width katakana U+FF66 to U+FF9D (or the characters a door chose),
// each pre-rendered at start-up in three 12 × 12 ARGB variants, and the drawing resources that
// render them, in the rain's colour or in each of its inks.
#include <cstdint>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "render/rain_colors.h"

enum GlyphVariant : uint8_t { Trail = 0, Head = 1, Highlight = 2 };

constexpr float glyphFontSize = 7.5f;      // em of the small glyph font, in points
constexpr double cellSizeFactor = 1.6666;  // 7.5 × 1.6666 = 12.4995: the cell is 12, not 13
// The cell: glyphFontSize × cellSizeFactor, to the nearest integer.
constexpr uint16_t cellWidth = 12;
constexpr uint16_t cellHeight = 12;
static_assert(glyphFontSize * cellSizeFactor > cellWidth - 0.5 && glyphFontSize * cellSizeFactor < cellWidth + 0.5);
constexpr uint16_t highestKatakanaGlyph = 55;  // the highest glyph index of the 56 katakana
constexpr unsigned glyphVariantCount = 3;

// The composition's brushes, made and deleted with the glyph brushes. Black at alpha 13: every
// frame the trails keep 242/255 of their brightness. The hatch: a quarter of the pixels dark green
// at alpha 240, the others opaque black.
constexpr ARGB fadeColor = 0x0D000000;
constexpr ARGB hatchForeground = rainColorsFor(defaultRainColor).hatchForeground;
constexpr ARGB hatchBackground = 0xFF000000;

// The family every glyph is drawn in ("Times New Roman"), characters it lacks from other faces.
extern const WCHAR glyphFamilyName[];

// What the atlas's brushes are made in: the inks the glyphs are rendered in (RRGGBB, one for a
// rain of one colour, else one per stripe of columns across the width), the fade of the trails,
// and what lies behind the rain: the hatch in each ink's shade, or one opaque colour.
struct AtlasColors {
    std::vector<uint32_t> inks{defaultRainColor};
    ARGB fade = fadeColor;
    bool hatch = true;
    ARGB backdrop = 0xFF000000;  // without the hatch
};

// The brushes of one ink.
struct GlyphInk {
    GpSolidFill* headBrush = nullptr;
    GpLineGradient* trailBrush = nullptr;
    GpHatch* hatchBrush = nullptr;
};

// The glyph bitmaps and what renders them, and the composition's brushes.
struct GlyphAtlas {
    RectF layoutRect{};
    RectF gradientRect{};
    GpStringFormat* glyphFormat = nullptr;
    GpFontFamily* glyphFamily = nullptr;
    GpFont* smallGlyphFont = nullptr;
    GpFont* largeGlyphFont = nullptr;
    GpSolidFill* fadeBrush = nullptr;
    GpSolidFill* highlightBrush = nullptr;
    GpSolidFill* backdropBrush = nullptr;          // null: the inks' hatch lies behind the rain
    std::vector<GlyphInk> inks;                    // at least one once created
    std::vector<WCHAR> glyphText;                  // one zero-terminated UTF-16 glyph per entry
    std::vector<GpBitmap*> bitmaps;                // [ink][glyph][variant]; the highlight in the first ink only
    uint16_t highestGlyph = highestKatakanaGlyph;  // the highest glyph index: one less than the glyphs
};

// The layout and gradient rectangles, (0, 0, cellWidth, cellHeight).
void initGlyphRectangles(GlyphAtlas& atlas);

// Creates the string format, font family, two fonts and the glyph brushes of every ink, with the
// composition's fade, hatch and backdrop brushes among them, in `colors`.
void createGlyphResources(GlyphAtlas& atlas, const AtlasColors& colors);

// Renders the bitmaps of each glyph, its trail and head in every ink and its highlight once: the
// characters of `glyphs` (UTF-16, one unit each, at most 65536), or the 56 katakana when it is
// empty.
void buildGlyphAtlas(GlyphAtlas& atlas, const std::vector<WCHAR>& glyphs);

// The bitmap of a glyph in a variant, in the first ink or in `ink` (the highlight is the same in
// every ink); null when it could not be made.
GpBitmap* glyphBitmap(const GlyphAtlas& atlas, uint16_t glyph, GlyphVariant variant, uint16_t ink = 0);

// Disposes of the bitmaps and deletes every resource createGlyphResources made.
void releaseGlyphAtlas(GlyphAtlas& atlas);

// Frees the atlas table and the glyph text table.
void freeGlyphTables(GlyphAtlas& atlas);
