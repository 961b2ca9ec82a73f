#pragma once
// The glyph draws of our frames, recorded as the stream pass makes them, so that another renderer
// can repeat exactly the same work. The benchmark is linked with GdipDrawImageRect wrapped
// (-Wl,--wrap): every call passes through the recorder on its way to our GDI+.
#include <cstdint>
#include <vector>

#include "app/rain.h"

struct GlyphDraw {
    float x, y;
    uint16_t glyph;
    GlyphVariant variant;
    bool intoTrail;  // a stamp into TrailLayer; otherwise a head drawn into FrameLayer
};

struct FrameDraws {
    std::vector<GlyphDraw> draws;  // in the order the frame made them
    bool pulse = false;            // the picture was OR-ed into the trails
};

// Records the glyph draws of `rain` that follow into `frame`, emptied first; null stops
// recording. Needs the rain built.
void recordGlyphDraws(FrameDraws* frame, const Rain& rain);

// False once a recorded draw was of an image that is no glyph bitmap, or not into TrailLayer or
// FrameLayer: the recording would not repeat the frame.
bool glyphDrawsRecognised();
