#include "app/rain_session.h"

#include "app/frame_loop.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/window/window.h"

bool startRainGraphics(ULONG_PTR* token) {
    GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    return GdiplusStartup(token, &input, nullptr) == Ok;
}

void endRainGraphics(ULONG_PTR token) { GdiplusShutdown(token); }

bool openRainSession(RainSession& session, HWND window, ScreenSize client, int32_t scale) {
    if (!startRainGraphics(&session.gdiplusToken)) return false;
    Rain& rain = session.rain;
    rain.scale = scale;
    setRainSizes(rain, client, rainLayerSize(client, scale));
    buildRain(rain, window);
    return true;
}

void closeRainSession(RainSession& session) {
    releaseRain(session.rain);
    endRainGraphics(session.gdiplusToken);
    freeRainTables(session.rain);
}

void runRainSessionInWindow(int32_t scale, bool labelShown, void (*beforeClose)()) {
    ScreenSize client{};
    windowClientSize(&client.width, &client.height);
    RainSession session;
    if (!openRainSession(session, windowNativeHandle(), client, scale)) windowEnd(0);
    FramePacer pacer;
    pacer.labelShown = labelShown;
    runFrameLoop(session.rain, pacer, WindowSizing::Followed);
    if (beforeClose) beforeClose();
    closeRainSession(session);
    windowEnd(0);
}
