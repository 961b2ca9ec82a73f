#include "app/rain.h"

#include "picture/picture_layer.h"
#include "picture/user_picture.h"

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
    initGlyphRectangles(rain.atlas);
    createRenderSurfaces(rain.surfaces, window);
    createGlyphResources(rain.atlas, rain.look.color);
    createFpsLabel(rain.label, rain.surfaces.FrameLayer.dc);
    if (!rain.look.message.empty()) writeMessageLayer(rain.surfaces, rain.look.message.data());
    else if (rain.look.picture) fillPictureLayer(rain.surfaces, rain.look.picture);
    else buildPictureLayer(rain.surfaces);
    initStreams(rain.streams, rain.surfaces.RenderSize);
    clearTrailLayer(rain.surfaces);
    buildGlyphAtlas(rain.atlas, rain.look.glyphs);
    initFrameCounter(rain.composition);
}

void drawRainFrame(Rain& rain, const char* text) {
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
    releaseGlyphAtlas(rain.atlas);
}

void freeRainTables(Rain& rain) {
    freeGlyphTables(rain.atlas);
    freeStreamTable(rain.streams);
}
