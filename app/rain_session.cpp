#include "app/rain_session.h"

#include "app/frame_loop.h"
#include "app/rain.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/window/window.h"
#include "render/glyph_atlas.h"
#include "render/render_surfaces.h"

namespace {

ULONG_PTR gdiplusToken = 0;
HWND sessionWindow = nullptr;
int32_t sessionScale = 1;

void setSizesFor(ScreenSize client) {
    setRainSizes(client, rainLayerSize(client, sessionScale, cellWidth, cellHeight));
}

}  // namespace

bool startRainGraphics() {
    GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    return GdiplusStartup(&gdiplusToken, &input, nullptr) == Ok;
}

void setRainSizes(ScreenSize window, LayerSize render) {
    WindowSize = window;
    RenderSize = render;
}

void endRainGraphics() { GdiplusShutdown(gdiplusToken); }

LayerSize rainLayerSize(ScreenSize client, int32_t scale, uint16_t cellWidth, uint16_t cellHeight) {
    auto side = [scale](int32_t screen, uint16_t cell) {
        int64_t layer = scale > 0 ? screen / scale : screen;
        const int64_t least = int64_t(cell) + 1;
        if (layer < least) layer = least;
        if (layer > UINT16_MAX) layer = UINT16_MAX;
        return uint16_t(layer);
    };
    return LayerSize{side(client.width, cellWidth), side(client.height, cellHeight)};
}

bool openRainSession(HWND window, ScreenSize client, int32_t scale) {
    if (!startRainGraphics()) return false;
    initGlyphMetrics();
    sessionWindow = window;
    sessionScale = scale;
    setSizesFor(client);
    buildRain(window);
    return true;
}

void resizeRainSession(ScreenSize client) {
    setSizesFor(client);
    rebuildRain(sessionWindow);
}

void runRainSession(bool labelShown) {
    startFrameLoop();
    for (;;) {
        showFrame(labelShown);
        if (windowPollKey().length != 0) return;
        ScreenSize client{};
        windowClientSize(&client.width, &client.height);
        if (client.width != WindowSize.width || client.height != WindowSize.height) resizeRainSession(client);
    }
}

void closeRainSession() {
    releaseRain();
    endRainGraphics();
    freeRainTables();
    sessionWindow = nullptr;
}

void runRainSessionInWindow(int32_t scale, bool labelShown, void (*beforeClose)()) {
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    if (!openRainSession(windowNativeHandle(), client, scale)) windowEnd(0);
    runRainSession(labelShown);
    if (beforeClose) beforeClose();
    closeRainSession();
    windowEnd(0);
}
