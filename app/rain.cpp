#include "app/rain.h"

#include "app/frame_loop.h"
#include "picture/picture_layer.h"
#include "render/frame_composition.h"
#include "render/glyph_atlas.h"
#include "render/rain_streams.h"
#include "render/render_surfaces.h"

void buildRain(HWND window) {
    initGlyphRectangles();
    createRenderSurfaces(window);
    createGlyphResources();
    createFpsLabel();
    buildPictureLayer();
    initStreams();
    clearTrailLayer();
    buildGlyphAtlas();
    initFrameCounter();
}

void drawRainFrame() {
    composeFrame();
    drawFpsLabel();
    present();
}

void releaseRain() {
    releaseLayer(TrailLayer);
    releaseFpsLabel();
    releaseLayer(FrameLayer);
    releaseLayer(PictureLayer);
    releaseWindowDc();
    releaseGlyphAtlas();
}

void freeRainTables() {
    freeGlyphTables();
    freeStreamTable();
    fpsLabel.clear();
    fpsLabel.shrink_to_fit();
}
