#include "app/rain.h"

#include "app/frame_loop.h"
#include "picture/picture_layer.h"
#include "render/frame_composition.h"
#include "render/glyph_atlas.h"
#include "render/rain_streams.h"
#include "render/render_surfaces.h"

namespace {

enum class LabelText { Emptied, Kept };

void build(HWND window, LabelText label) {
    initGlyphRectangles();
    createRenderSurfaces(window);
    createGlyphResources();
    if (label == LabelText::Emptied) createFpsLabel();
    else createLabelFont();
    buildPictureLayer();
    initStreams();
    clearTrailLayer();
    buildGlyphAtlas();
    initFrameCounter();
}

void freeTables() {
    freeGlyphTables();
    freeStreamTable();
}

}  // namespace

void buildRain(HWND window) { build(window, LabelText::Emptied); }

void rebuildRain(HWND window) {
    releaseRain();
    freeTables();
    build(window, LabelText::Kept);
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
    freeTables();
    fpsLabel.clear();
    fpsLabel.shrink_to_fit();
}
