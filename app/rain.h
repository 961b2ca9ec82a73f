#pragma once
// The running rain in one place: the start-up steps that build it in an open window, the frame
// the loop shows, and its release. The demo calls these at their places in its start-up and
// shutdown; every other way into the rain reaches them through the rain session
// (app/rain_session.h), so that none of them keeps its own copy of the order.
#include "platform/win32/win32.h"

// Builds the rain in `window` at the RenderSize and WindowSize already set: the glyph rectangles,
// the render surfaces, the glyph resources with the composition's brushes, the label (its text
// emptied), the picture layer, the streams, the cleared trails, the atlas and the frame counter,
// in that order. Needs GDI+ started and the glyph metrics set. A tool that only needs what the
// rain draws with may pass no window; it must not present then.
void buildRain(HWND window);

// Releases the rain and builds it again in `window`, at the RenderSize and WindowSize set anew,
// in the same order; the label's text stays what the loop last made it.
void rebuildRain(HWND window);

// One frame as the loop shows it: the composition, the label over it, and the present.
void drawRainFrame();

// Releases the layers, the label font, the window's device context, the atlas and the brushes,
// in that order; before GDI+ shuts down.
void releaseRain();

// Frees the atlas, glyph text and stream tables and the label text; after releaseRain.
void freeRainTables();
