#include "app/rain_session.h"

#include "platform/gdiplus/gdiplus.h"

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
