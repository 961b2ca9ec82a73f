/*
 * Builds and tears down the glyph atlas. initGlyphRectangles must come first, because createInk
 * reads gradientRect. createGlyphResources then makes the fonts, format and each ink's brushes,
 * which buildGlyphAtlas uses to render every glyph, per ink and variant, into a flat table
 * addressed through slotOf. glyphBitmap reads that table each frame. releaseGlyphAtlas disposes of
 * the bitmaps and brushes, and freeGlyphTables then returns the tables' memory.
 */
#include "render/glyph_atlas.h"

#include <algorithm>

namespace {

constexpr WCHAR firstGlyph = 0xFF66;  // HALFWIDTH KATAKANA LETTER WO; the last is U+FF9D, N
constexpr ARGB highlightColor = 0xF0FFD0D0;

// Trail glyphs use the larger font, at cellWidth (12) points; head and highlight glyphs use the
// 7.5-point one.
GpFont* fontFor(const GlyphAtlas& atlas, GlyphVariant variant) {
    return variant == Trail ? atlas.largeGlyphFont : atlas.smallGlyphFont;
}

// The highlight brush belongs to the atlas and is the same for every ink; the cast gives both
// branches of the conditional one pointer type.
GpBrush* brushFor(const GlyphAtlas& atlas, const GlyphInk& ink, GlyphVariant variant) {
    if (variant == Trail) return ink.trailBrush;
    return variant == Head ? static_cast<GpBrush*>(ink.headBrush) : atlas.highlightBrush;
}

GlyphInk createInk(const GlyphAtlas& atlas, uint32_t color) {
    const RainColors colors = rainColorsFor(color);
    GlyphInk ink;
    GdipCreateSolidFill(colors.head, &ink.headBrush);
    // At angle 0 the gradient runs across the cell from left to right; the sigma blend with focus
    // 0.5 leaves trailEdge at both borders and puts trailCentre on the middle column.
    GdipCreateLineBrushFromRectWithAngle(&atlas.gradientRect, colors.trailEdge, colors.trailCentre, 0.0f, FALSE,
                                         WrapModeTileFlipX, &ink.trailBrush);
    GdipSetLineSigmaBlend(ink.trailBrush, 0.5f, 1.0f);
    GdipSetLineGammaCorrection(ink.trailBrush, TRUE);
    GdipCreateHatchBrush(HatchStyle25Percent, colors.hatchForeground, hatchBackground, &ink.hatchBrush);
    return ink;
}

// With 56 glyphs, ink 2, glyph 10 and Head give (2 × 56 + 10) × 3 + 1 = 367. Highlight ignores the
// ink, so glyph 10 gives 10 × 3 + 2 = 32. The result depends on highestGlyph, which
// buildGlyphAtlas sets before it fills the table.
size_t slotOf(const GlyphAtlas& atlas, uint16_t ink, uint16_t glyph, GlyphVariant variant) {
    const size_t glyphs = size_t(atlas.highestGlyph) + 1;
    return (size_t(variant == Highlight ? 0 : ink) * glyphs + glyph) * glyphVariantCount + variant;
}

}  // namespace

const WCHAR glyphFamilyName[] = {'T', 'i', 'm', 'e', 's', ' ', 'N', 'e', 'w', ' ', 'R', 'o', 'm', 'a', 'n', 0};

void initGlyphRectangles(GlyphAtlas& atlas) {
    atlas.layoutRect = RectF{0.0f, 0.0f, float(cellWidth), float(cellHeight)};
    atlas.gradientRect = RectF{0.0f, 0.0f, float(cellWidth), float(cellHeight)};
}

void createGlyphResources(GlyphAtlas& atlas, const AtlasColors& colors) {
    GdipCreateStringFormat(0, 0, &atlas.glyphFormat);
    GdipCreateFontFamilyFromName(glyphFamilyName, nullptr, &atlas.glyphFamily);
    GdipCreateFont(atlas.glyphFamily, glyphFontSize, FontStyleBold, UnitPoint, &atlas.smallGlyphFont);
    GdipCreateFont(atlas.glyphFamily, float(cellWidth), FontStyleBold, UnitPoint, &atlas.largeGlyphFont);
    GdipSetStringFormatAlign(atlas.glyphFormat, StringAlignmentCenter);
    GdipSetStringFormatLineAlign(atlas.glyphFormat, StringAlignmentCenter);
    GdipCreateSolidFill(colors.fade, &atlas.fadeBrush);
    atlas.inks.clear();
    for (uint32_t color : colors.inks) atlas.inks.push_back(createInk(atlas, color));
    // An empty ink list falls back to the default colour, so the atlas has at least one ink after
    // this.
    if (atlas.inks.empty()) atlas.inks.push_back(createInk(atlas, defaultRainColor));
    // With the hatch, no backdrop brush is made, and its null tells the composition to fill with
    // the inks' hatch.
    if (!colors.hatch) GdipCreateSolidFill(colors.backdrop, &atlas.backdropBrush);
    GdipCreateSolidFill(highlightColor, &atlas.highlightBrush);
}

void buildGlyphAtlas(GlyphAtlas& atlas, const std::vector<WCHAR>& glyphs) {
    // The count is capped at 65536 so every index fits a uint16_t; 65536 glyphs give highestGlyph
    // 65535.
    const size_t count = glyphs.empty() ? size_t(highestKatakanaGlyph) + 1 : std::min<size_t>(glyphs.size(), 65536);
    atlas.highestGlyph = uint16_t(count - 1);
    // Each glyph takes two units, the character and a zero, so &glyphText[i * 2] is a
    // one-character string for GdipDrawString.
    atlas.glyphText.assign(count * 2, 0);
    for (size_t i = 0; i < count; ++i) atlas.glyphText[i * 2] = glyphs.empty() ? WCHAR(firstGlyph + i) : glyphs[i];
    // The table has room for every variant in every ink; the highlight slots of later inks stay
    // null.
    atlas.bitmaps.assign(std::max<size_t>(atlas.inks.size(), 1) * count * glyphVariantCount, nullptr);
    for (uint16_t ink = 0; ink < atlas.inks.size(); ++ink)
        for (size_t i = 0; i < count; ++i) {
            for (GlyphVariant variant : {Trail, Head, Highlight}) {
                if (variant == Highlight && ink > 0) continue;
                GpBitmap*& bitmap = atlas.bitmaps[slotOf(atlas, ink, uint16_t(i), variant)];
                GdipCreateBitmapFromScan0(cellWidth, cellHeight, 0, PixelFormat32bppARGB, nullptr, &bitmap);
                // A slot whose bitmap or context could not be made stays empty.
                GpGraphics* graphics = nullptr;
                if (!bitmap || GdipGetImageGraphicsContext(bitmap, &graphics) != Ok) continue;
                GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
                GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
                GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
                // The centre alignments set on glyphFormat place the glyph in the middle of its 12
                // × 12 cell.
                GdipDrawString(graphics, &atlas.glyphText[i * 2], -1, fontFor(atlas, variant), &atlas.layoutRect,
                               atlas.glyphFormat, brushFor(atlas, atlas.inks[ink], variant));
                GdipDeleteGraphics(graphics);
            }
        }
}

GpBitmap* glyphBitmap(const GlyphAtlas& atlas, uint16_t glyph, GlyphVariant variant, uint16_t ink) {
    size_t slot = slotOf(atlas, ink, glyph, variant);
    // A glyph or ink beyond the built table, or a table already freed, gives null.
    return slot < atlas.bitmaps.size() ? atlas.bitmaps[slot] : nullptr;
}

void releaseGlyphAtlas(GlyphAtlas& atlas) {
    for (GpBitmap* bitmap : atlas.bitmaps)
        if (bitmap) GdipDisposeImage(bitmap);
    GdipDeleteBrush(atlas.fadeBrush);
    for (GlyphInk& ink : atlas.inks) {
        GdipDeleteBrush(ink.headBrush);
        GdipDeleteBrush(ink.trailBrush);
        GdipDeleteBrush(ink.hatchBrush);
    }
    atlas.inks.clear();
    GdipDeleteBrush(atlas.highlightBrush);
    if (atlas.backdropBrush) GdipDeleteBrush(atlas.backdropBrush);
    GdipDeleteFont(atlas.smallGlyphFont);
    GdipDeleteFont(atlas.largeGlyphFont);
    GdipDeleteFontFamily(atlas.glyphFamily);
    GdipDeleteStringFormat(atlas.glyphFormat);
    // The table keeps its size with null entries, so glyphBitmap returns null until the atlas is
    // rebuilt.
    std::fill(atlas.bitmaps.begin(), atlas.bitmaps.end(), nullptr);
    atlas.fadeBrush = nullptr, atlas.highlightBrush = nullptr, atlas.backdropBrush = nullptr;
    atlas.smallGlyphFont = nullptr, atlas.largeGlyphFont = nullptr;
    atlas.glyphFamily = nullptr, atlas.glyphFormat = nullptr;
}

// Frees only the vectors' memory; releaseGlyphAtlas must already have disposed of the bitmaps they
// held.
void freeGlyphTables(GlyphAtlas& atlas) {
    atlas.bitmaps.clear();
    atlas.bitmaps.shrink_to_fit();
    atlas.glyphText.clear();
    atlas.glyphText.shrink_to_fit();
}
