#pragma once
// The frame-rate label's drawing resources: plain GDI text on FrameLayer's device context, in a
// 12-pixel Times New Roman, light grey, over the frame without a background. The text is the
// frame loop's; this draws whatever it is given.
#include "platform/gdi/gdi.h"

struct FpsLabel {
    HFONT labelFont = nullptr;
    HGDIOBJ previousFont = nullptr;  // what FrameLayer's device context held before labelFont
    RECT labelRect{};                // where the label is drawn, in FrameLayer pixels
};

// The font, selected into FrameLayer's device context `frameDc` until releaseFpsLabel, the
// text colour and background mode on that context, and the label's place.
void createFpsLabel(FpsLabel& label, HDC frameDc);

// Draws `text` (empty: nothing) in one line, clipped to the label's place.
void drawFpsLabel(const FpsLabel& label, HDC frameDc, const char* text);

// Selects the previous font back into `frameDc` and deletes the label's font; before FrameLayer
// is released.
void releaseFpsLabel(FpsLabel& label, HDC frameDc);
