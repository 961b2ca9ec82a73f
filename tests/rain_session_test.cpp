// The rain session: the layer size for a window and scale, and the rain made anew at a new size.
#include <gtest/gtest.h>

#include "app/frame_loop.h"
#include "app/rain.h"
#include "app/rain_session.h"
#include "platform/objects/object_table.h"
#include "platform/window/window.h"
#include "platform/window/window_offscreen.h"
#include "render/render_surfaces.h"

namespace {

TEST(RainSession, LayerSizeFollowsTheWindowAndKeepsOneCell) {
    struct Case {
        ScreenSize window;
        int32_t scale;
        uint16_t width, height;
    };
    const Case cases[] = {
        {{1920, 1080}, 2, 960, 540},
        {{3840, 2160}, 4, 960, 540},
        {{1024, 768}, 2, 512, 384},
        {{1025, 767}, 2, 512, 383},  // rounded down
        {{320, 200}, 8, 40, 25},
        {{800, 500}, 1, 800, 500},
        {{1, 1}, 2, 13, 13},  // one 12-pixel cell plus one pixel each way
        {{30, 1000}, 4, 13, 250},
        {{200000, 26}, 1, 65535, 26},
    };
    for (const Case& c : cases) {
        LayerSize layers = rainLayerSize(c.window, c.scale, 12, 12);
        EXPECT_EQ(layers.width, c.width) << c.window.width << "x" << c.window.height << " / " << c.scale;
        EXPECT_EQ(layers.height, c.height) << c.window.width << "x" << c.window.height << " / " << c.scale;
    }
}

// Made anew at each size, the rain draws at the new size, the label keeps the text the loop gave
// it, and closing the session leaves nothing alive.
TEST(RainSession, ResizeBuildsTheRainAnewAndKeepsTheLabel) {
    offscreenConfigure(OffscreenScript{});
    const size_t misuseBefore = liveObjectReport().misuse.size();
    ASSERT_TRUE(windowOpen(1024, 768, 32, 1, 0, 0));
    ASSERT_TRUE(openRainSession(windowNativeHandle(), {1024, 768}, 2));
    EXPECT_EQ(RenderSize.width, 512);
    EXPECT_EQ(RenderSize.height, 384);
    fpsLabel = "27 fps";
    drawRainFrame();
    for (ScreenSize client : {ScreenSize{320, 200}, ScreenSize{1, 1}, ScreenSize{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << client.width << "x" << client.height);
        resizeRainSession(client);
        EXPECT_EQ(WindowSize.width, client.width);
        EXPECT_EQ(WindowSize.height, client.height);
        LayerSize expected = rainLayerSize(client, 2, 12, 12);
        EXPECT_EQ(RenderSize.width, expected.width);
        EXPECT_EQ(RenderSize.height, expected.height);
        EXPECT_EQ(fpsLabel, "27 fps");
        drawRainFrame();
    }
    closeRainSession();
    EXPECT_TRUE(fpsLabel.empty());
    LiveObjectReport report = liveObjectReport();
    EXPECT_TRUE(report.live.empty()) << formatLiveObjectReport(report);
    EXPECT_EQ(report.misuse.size(), misuseBefore) << formatLiveObjectReport(report);
}

}  // namespace
