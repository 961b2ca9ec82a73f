#pragma once
// The paced frame loop and its frame-rate label.
#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

extern uint16_t fps;
extern std::string fpsLabel;

// The label: its text emptied, and its font and colours on FrameLayer's device context.
void createFpsLabel();
// The label's font and colours alone, for FrameLayer made anew at a new size: the text is the
// loop's, not the layer's, and stays as it is.
void createLabelFont();
void drawFpsLabel();
void releaseFpsLabel();

// The loop in steps, for a loop that does more between frames: startFrameLoop once, then
// showFrame for each frame: the rain's frame, the label text renewed when more than 0.99 s
// have passed (left as it is when labelRenewed is false, so an empty label stays hidden), and
// the sleep that paces the frames to 30 a second.
void startFrameLoop();
void showFrame(bool labelRenewed);

// Composes, labels and presents frames at about 30 per second until a key is polled.
void runFrameLoop();
