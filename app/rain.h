#pragma once
// The rain as one value, in the shape of a screensaver hack over its state record: built in an
// open window, drawn a frame at a time, made anew at another size, released. The demo calls these
// at their places in its start-up and shutdown (app/deluge.cpp); every other door reaches them
// through the rain session (app/rain_session.h).
#include <cstdint>
#include <vector>

#include "app/rain_settings.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/win32/win32.h"
#include "render/fps_label.h"
#include "render/frame_composition.h"
#include "render/glyph_atlas.h"
#include "render/rain_streams.h"
#include "render/render_surfaces.h"

// What the rain looks like, as a door chose it (app/rain_session.h makes it from the settings);
// at its defaults, the demo's own.
struct RainLook {
    std::vector<WCHAR> glyphs;     // the characters that rain, a UTF-16 unit each; empty: the katakana
    RainPalette palette{};         // green
    std::vector<WCHAR> message;    // zero-terminated; written into PictureLayer when not empty
    GpImage* picture = nullptr;    // filled into PictureLayer in place of the embedded picture; not owned
    bool clock = false;            // the time, HH:MM, written into PictureLayer in place of both, each minute
    float speed = 1;               // the streams fall this many times as fast
    uint16_t streams = streamCount;
    float trail = 1;               // the trails last this many times as long
    RainBackground background{};   // the hatch
};

// How many frames the rainbow takes to drift by one of its paletteStripes hues: a turn of the
// whole circle in about a minute at 30 frames a second.
constexpr int32_t rainbowFramesPerStripe = 75;

struct Rain {
    RenderSurfaces surfaces;       // RenderSize, WindowSize, the window's device context and the three layers
    GlyphAtlas atlas;              // the glyph bitmaps, their fonts and brushes, the composition's two brushes
    FpsLabel label;                // the label's font and place
    RainStreams streams;           // the streams, currentGlyph and the random source they draw from
    FrameComposition composition;  // frameCounter and pulseSign
    int32_t scale = 1;             // screen pixels per layer pixel, where the rain follows its window's size
    RainLook look;                 // what the doors may choose
    int32_t clockMinute = -1;      // the minute of the day the clock shows in PictureLayer; −1: none
    WCHAR clockText[6] = {};       // "HH:MM"
};

// The sizes the next build draws at: the window's client area and the layers.
void setRainSizes(Rain& rain, ScreenSize window, LayerSize render);

// The layers for a client area of `client` at `scale` screen pixels per layer pixel: the size
// divided by the scale, rounded down, but at least one glyph cell plus one pixel each way (so a
// 1 × 1 window still has a rain to shrink into it) and at most what a layer size holds.
LayerSize rainLayerSize(ScreenSize client, int32_t scale);

// Builds the rain in `window` at the sizes already set. Needs GDI+ started. A tool that only
// needs what the rain draws with may pass no window; it must not present then.
void buildRain(Rain& rain, HWND window);

// One frame: the clock renewed when the minute has changed, the composition, the label `text`
// over it (empty: none), and the present.
void drawRainFrame(Rain& rain, const char* text);

// The rain released and built again in its window for a client area of `client`, at its scale.
// The random source and the glyph the streams share draw on; the frame count starts again.
void reshapeRain(Rain& rain, ScreenSize client);

// Releases every GDI and GDI+ object of the rain; before GDI+ shuts down.
void releaseRain(Rain& rain);

// Frees the atlas, glyph text and stream tables; after releaseRain.
void freeRainTables(Rain& rain);
