#pragma once
// The sizes of the off-screen layers and of the window.
#include <cstdint>

// Width and height of the off-screen layers.
struct LayerSize {
    uint16_t width;
    uint16_t height;
};

// Width and height of the window's client area, or of the full-screen mode.
struct ScreenSize {
    int32_t width;
    int32_t height;
};
