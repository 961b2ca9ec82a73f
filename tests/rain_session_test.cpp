// The rain session: the layer size for a window and scale, and the rain made anew at a new size.
#include <gtest/gtest.h>

#include "app/rain_session.h"
#include "platform/objects/object_table.h"
#include "platform/window/window.h"
#include "platform/window/offscreen/window_offscreen.h"

namespace {

TEST(RainSession, LayerSizeFollowsTheWindowAndKeepsOneCell) {
    struct Case {
        ScreenSize window;
        int32_t scale;
        uint16_t width, height;
    };
    const Case cases[] = {
        {{1920, 1080}, 2, 960, 540}, {{3840, 2160}, 4, 960, 540},
        {{1024, 768}, 2, 512, 384},  {{1025, 767}, 2, 512, 383},  // rounded down
        {{320, 200}, 8, 40, 25},     {{800, 500}, 1, 800, 500},
        {{1, 1}, 2, 13, 13},  // one 12-pixel cell plus one pixel each way
        {{30, 1000}, 4, 13, 250},    {{200000, 26}, 1, 65535, 26},
    };
    for (const Case& c : cases) {
        LayerSize layers = rainLayerSize(c.window, c.scale);
        EXPECT_EQ(layers.width, c.width) << c.window.width << "x" << c.window.height << " / " << c.scale;
        EXPECT_EQ(layers.height, c.height) << c.window.width << "x" << c.window.height << " / " << c.scale;
    }
}

// Made anew at each size, the rain draws at the new size; its streams start again from where the
// random source is, never from its seed, so a resized rain does not repeat its first frames; and
// closing the session leaves nothing alive.
TEST(RainSession, ReshapeBuildsTheRainAnewAndDrawsOn) {
    offscreenConfigure(OffscreenScript{});
    const size_t misuseBefore = liveObjectReport().misuse.size();
    ASSERT_TRUE(windowOpen(1024, 768, 32, 1, 0, 0));
    RainSession session;
    ASSERT_TRUE(openRainSession(session, windowNativeHandle(), {1024, 768}, RainSettings{.scale = 2}));
    Rain& rain = session.rain;
    EXPECT_EQ(rain.surfaces.RenderSize.width, 512);
    EXPECT_EQ(rain.surfaces.RenderSize.height, 384);
    drawRainFrame(rain, "27 fps");
    for (ScreenSize client : {ScreenSize{320, 200}, ScreenSize{1, 1}, ScreenSize{1024, 768}}) {
        SCOPED_TRACE(testing::Message() << client.width << "x" << client.height);
        RandomSource drawnOn = rain.streams.random;
        for (int draw = 0; draw < 3 * streamCount; ++draw) randomUnit(drawnOn);  // initStreams' draws
        reshapeRain(rain, client);
        EXPECT_EQ(rain.surfaces.WindowSize.width, client.width);
        EXPECT_EQ(rain.surfaces.WindowSize.height, client.height);
        LayerSize expected = rainLayerSize(client, 2);
        EXPECT_EQ(rain.surfaces.RenderSize.width, expected.width);
        EXPECT_EQ(rain.surfaces.RenderSize.height, expected.height);
        EXPECT_EQ(rain.streams.random.state, drawnOn.state);
        EXPECT_EQ(rain.composition.frameCounter, 250);
        drawRainFrame(rain, "27 fps");
    }
    closeRainSession(session);
    LiveObjectReport report = liveObjectReport();
    EXPECT_TRUE(report.live.empty()) << formatLiveObjectReport(report);
    EXPECT_EQ(report.misuse.size(), misuseBefore) << formatLiveObjectReport(report);
}

}  // namespace
