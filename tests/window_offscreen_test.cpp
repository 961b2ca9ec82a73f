// The offscreen window resized between frames, as a headless test of code that follows the
// window's size resizes it: the size it reports and the client area the next present fills.
#include <gtest/gtest.h>

#include "platform/window/window.h"
#include "platform/window/offscreen/window_offscreen.h"
#include "tests/support/test_layer.h"

TEST(OffscreenWindow, ClientSizeFollowsAResize) {
    OffscreenScript script;
    Surface shown{};
    script.onPresent = [](const Surface& clientArea, int64_t, void* context) {
        *static_cast<Surface*>(context) = clientArea;
    };
    script.presentContext = &shown;
    offscreenConfigure(script);
    auto clientSize = [] {
        int32_t width = -1, height = -1;
        windowClientSize(&width, &height);
        return std::pair(width, height);
    };
    EXPECT_EQ(clientSize(), std::pair(0, 0)) << "no window is open";
    ASSERT_TRUE(windowOpen(800, 500, 32, 1, 0, 0));
    EXPECT_EQ(clientSize(), std::pair(800, 500));

    TestLayer frame(320, 200);
    HDC window = GetDC(windowNativeHandle());
    for (auto [width, height] : {std::pair(640, 400), std::pair(1, 1), std::pair(1024, 768)}) {
        offscreenResizeWindow(width, height);
        EXPECT_EQ(clientSize(), std::pair(width, height));
        StretchBlt(window, 0, 0, width, height, frame.dc, 0, 0, 320, 200, SRCCOPY);
        EXPECT_EQ(std::pair(shown.width, shown.height), std::pair(width, height)) << "the present's client area";
    }
    ReleaseDC(windowNativeHandle(), window);
}
