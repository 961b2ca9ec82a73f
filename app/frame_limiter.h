#pragma once
// The feedback controller of the frame loop's sleep, which also counts the frames of each second.
#include <cstdint>

// The frames a second that the frame loop paces to, unless a door caps it lower.
inline constexpr int32_t fullFrameRate = 30;

// All zero when the loop starts; changed only by nextSleepMs.
struct FrameLimiter {
    double previousTime;  // timer reading at the previous call
    double sleepMs;       // the previous call's sleep, before conversion to an integer
    double reportTime;    // timer reading at the last report of fps
    double frameCount;    // calls counted since the last report
};

// The milliseconds to sleep after this frame (at least 1) for targetFps frames per second.
// Writes the frames counted in the last period of a second or more into fps when one ended.
int32_t nextSleepMs(FrameLimiter& limiter, int32_t targetFps, uint16_t& fps);
