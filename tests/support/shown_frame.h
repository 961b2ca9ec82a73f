#pragma once
// What the offscreen window's last present showed, kept for a test (OffscreenScript::onPresent):
// the window's client area, the frame that the display enlarges, or the layer that the display
// reads; and where those pixels lay.
#include <cstdint>
#include <vector>

#include "platform/window/offscreen/window_offscreen.h"

struct ShownFrame {
    std::vector<uint32_t> pixels;
    int32_t width = 0;
    const uint32_t* from = nullptr;

    // Makes the offscreen window's presents kept here from now on.
    OffscreenScript keptBy(OffscreenScript script) {
        script.onPresent = keep;
        script.presentContext = this;
        return script;
    }

private:
    static void keep(const Surface& shown, int64_t, void* context) {
        auto* kept = static_cast<ShownFrame*>(context);
        kept->pixels.clear();
        for (int32_t y = 0; y < shown.height; ++y)
            kept->pixels.insert(kept->pixels.end(), shown.row(y), shown.row(y) + shown.width);
        kept->width = shown.width;
        kept->from = shown.pixels;
    }
};
