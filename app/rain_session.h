#pragma once
// GDI+ for the rain, and the rain session: a rain with GDI+ of its own, opened in a window with
// a door's settings and closed again, for every door but the demo (app/rain_door.h) and for the
// tools, tests and benchmarks that draw the rain without the demo's start-up. The demo starts
// GDI+ and builds its rain itself, at the places its start-up gives them.
#include <cstdint>

#include "app/rain.h"
#include "app/rain_settings.h"
#include "platform/win32/win32.h"
#include "render/render_sizes.h"

// Starts GDI+ (version 1; no debug callback, its background thread and codecs as they come) and
// keeps its token. False when it does not start: nothing can be drawn then.
bool startRainGraphics(ULONG_PTR* token);

// Shuts GDI+ down; every graphics object is released before.
void endRainGraphics(ULONG_PTR token);

// What the settings make the rain look like, its picture decoded (a picture that cannot be shown
// is said, and the embedded one shows): for a door that builds its rains itself and shares one
// look among them. Needs GDI+; the caller disposes of the picture.
RainLook loadRainLook(const RainSettings& settings);

struct RainSession {
    ULONG_PTR gdiplusToken = 0;
    Rain rain;
};

// GDI+ started and the rain built in `window` for its client area `client`, at layers the
// settings' scale times smaller, made anew at that scale when reshaped, and looking as the
// settings say: their glyphs, colour, and message or picture. A picture that cannot be shown is
// judged here, once GDI+ can decode it: a line says why (sayRainSettingLine) and the embedded
// picture shows. `window` is an open window, or null for a tool that only draws and never
// presents. False, with nothing made, when GDI+ does not start.
bool openRainSession(RainSession& session, HWND window, ScreenSize client, const RainSettings& settings);

// The session's rain made anew, as a resize makes it, at the settings' scale and looking as they
// say, in its window for a client area of `client`; a picture that cannot be shown is said.
void restyleRainSession(RainSession& session, ScreenSize client, const RainSettings& settings);

// The rain released, the user's picture disposed of, GDI+ shut down and the rain's tables freed.
void closeRainSession(RainSession& session);
