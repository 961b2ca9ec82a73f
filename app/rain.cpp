#include "app/rain.h"

#include <algorithm>
#include <iterator>

#include "picture/picture_layer.h"
#include "picture/user_picture.h"
#include "platform/window/window.h"

namespace {

// The inks of the palette: its one colour; or a stripe of columns each, the gradient's colour at
// the stripe (its first colour at the left edge, its last at the right), or a hue of the rainbow
// round the circle from red.
std::vector<uint32_t> inksOf(const RainPalette& palette) {
    const uint8_t count = std::min<uint8_t>(palette.count, mostRainColors);
    if (!palette.rainbow && count <= 1) return {count ? palette.colors[0] : defaultRainColor};
    std::vector<uint32_t> inks(paletteStripes);
    for (uint16_t stripe = 0; stripe < paletteStripes; ++stripe)
        inks[stripe] = palette.rainbow ? hueColor(double(stripe) / paletteStripes)
                                       : gradientColor(palette.colors.data(), count, double(stripe) / (paletteStripes - 1));
    return inks;
}

AtlasColors atlasColorsOf(const RainLook& look) {
    AtlasColors colors;
    colors.inks = inksOf(look.palette);
    colors.fade = trailFadeFor(look.trail).color;
    colors.hatch = look.background.backdrop == RainBackdrop::Hatch;
    // Natively a transparent background is black: only the page's canvas can let its page show.
    colors.backdrop = 0xFF000000 | (look.background.backdrop == RainBackdrop::Color ? look.background.color : 0);
    return colors;
}

// The clock's "HH:MM" for a minute of the day.
void formatClock(WCHAR (&text)[6], int32_t minute) {
    const int32_t hours = minute / 60, minutes = minute % 60;
    const WCHAR digits[] = {WCHAR('0' + hours / 10), WCHAR('0' + hours % 10), ':', WCHAR('0' + minutes / 10),
                            WCHAR('0' + minutes % 10), 0};
    std::copy(std::begin(digits), std::end(digits), text);
}

// The clock written into PictureLayer when the minute it shows has passed; the layer made first
// when there is none yet.
void showClock(Rain& rain) {
    const int32_t minute = windowLocalMinute();
    if (minute == rain.clockMinute) return;
    formatClock(rain.clockText, minute);
    if (rain.surfaces.PictureLayer.dc) rewriteMessageLayer(rain.surfaces, rain.clockText);
    else writeMessageLayer(rain.surfaces, rain.clockText);
    rain.clockMinute = minute;
}

}  // namespace

void setRainSizes(Rain& rain, ScreenSize window, LayerSize render) {
    rain.surfaces.WindowSize = window;
    rain.surfaces.RenderSize = render;
}

LayerSize rainLayerSize(ScreenSize client, int32_t scale) {
    auto side = [scale](int32_t screen, uint16_t cell) {
        int64_t layer = scale > 0 ? screen / scale : screen;
        const int64_t least = int64_t(cell) + 1;
        if (layer < least) layer = least;
        if (layer > UINT16_MAX) layer = UINT16_MAX;
        return uint16_t(layer);
    };
    return LayerSize{side(client.width, cellWidth), side(client.height, cellHeight)};
}

void buildRain(Rain& rain, HWND window) {
    const RainLook& look = rain.look;
    initGlyphRectangles(rain.atlas);
    createRenderSurfaces(rain.surfaces, window);
    createGlyphResources(rain.atlas, atlasColorsOf(look));
    createFpsLabel(rain.label, rain.surfaces.FrameLayer.dc);
    windowSetSeeThrough(look.background.backdrop == RainBackdrop::Transparent);
    rain.clockMinute = -1;
    if (look.clock) showClock(rain);
    else if (!look.message.empty()) writeMessageLayer(rain.surfaces, look.message.data());
    else if (look.picture) fillPictureLayer(rain.surfaces, look.picture);
    else buildPictureLayer(rain.surfaces);
    rain.streams.count = look.streams;
    rain.streams.speed = look.speed;
    rain.streams.inkShift = 0;
    initStreams(rain.streams, rain.surfaces.RenderSize);
    clearTrailLayer(rain.surfaces);
    buildGlyphAtlas(rain.atlas, look.glyphs);
    initFrameCounter(rain.composition);
    createStripedHatch(rain.composition, rain.atlas, rain.surfaces.RenderSize);
    rain.composition.fadeShare = trailFadeFor(look.trail).share;
    rain.composition.framesPerInk = look.palette.rainbow ? rainbowFramesPerStripe : 0;
}

void drawRainFrame(Rain& rain, const char* text) {
    if (rain.look.clock) showClock(rain);
    composeFrame(rain.composition, rain.streams, rain.atlas, rain.surfaces);
    drawFpsLabel(rain.label, rain.surfaces.FrameLayer.dc, text);
    present(rain.surfaces);
}

void reshapeRain(Rain& rain, ScreenSize client) {
    HWND window = rain.surfaces.window;
    setRainSizes(rain, client, rainLayerSize(client, rain.scale));
    releaseRain(rain);
    freeRainTables(rain);
    buildRain(rain, window);
}

void releaseRain(Rain& rain) {
    RenderSurfaces& surfaces = rain.surfaces;
    releaseLayer(surfaces.TrailLayer);
    releaseFpsLabel(rain.label, surfaces.FrameLayer.dc);
    releaseLayer(surfaces.FrameLayer);
    releaseLayer(surfaces.PictureLayer);
    releaseWindowDc(surfaces);
    releaseStripedHatch(rain.composition);
    releaseGlyphAtlas(rain.atlas);
}

void freeRainTables(Rain& rain) {
    freeGlyphTables(rain.atlas);
    freeStreamTable(rain.streams);
}
