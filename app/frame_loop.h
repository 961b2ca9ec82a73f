#pragma once
// The paced frame loop: the rain's frames at about 30 a second, the frame-rate label's text, and
// the key that ends it.
#include <cstdint>
#include <string>

#include "app/frame_limiter.h"
#include "app/rain.h"

// What the loop keeps from frame to frame besides the rain.
struct FramePacer {
    bool labelShown = true;             // the label shows the frame rate; false: its text stays empty
    int32_t targetFps = fullFrameRate;  // the frames a second the sleep paces to
    FrameLimiter limiter{};             // the sleep's controller, which counts the frames of each second
    uint16_t fps = 0;                   // the frames it counted in its last period of a second or more
    std::string label;                  // the label's text ("30 fps"), empty until the first renewal
    double labelTime = 0;               // the timer at the last renewal
};

// Whether the rain's window may change size while the loop runs: the demo's cannot; a door's
// can, and its rain is made anew for the new size.
enum class WindowSizing { Fixed, Followed };

// Why the loop returned: a key (or the close box) ended the run, or the window's host handed over
// new settings.
enum class FrameLoopEnd { Key, Settings };

// The label's text for `fps` frames a second: "07 fps", "30 fps", "123 fps".
void formatFpsLabel(std::string& label, double fps);

// Frames until a key (or the close box) is polled: each composed, labelled and presented, the
// label's text renewed when more than 0.99 s have passed, then the sleep that paces the frames
// to the pacer's target; with WindowSizing::Followed the rain is made anew whenever the window's
// client area has changed size. Given `handedSettings`, the loop also returns between frames
// when the window's host hands over settings (windowTakeSettings), their text there; the caller
// takes them up and runs the loop again, which goes on at the pace it kept.
FrameLoopEnd runFrameLoop(Rain& rain, FramePacer& pacer, WindowSizing sizing, std::string* handedSettings = nullptr);
