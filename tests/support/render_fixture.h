#pragma once
// The rain without the frame loop: GDI+ started, an offscreen 800 × 500 window and the rain built
// in it as the demo builds it, then an empty picture layer and no streams, which the tests set
// up as they need. Everything is released again after the test, and the live-object report must
// not have grown.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/rain_session.h"
#include "platform/objects/object_table.h"
#include "platform/window/window.h"
#include "platform/window/offscreen/window_offscreen.h"

class RenderFixture : public testing::Test {
protected:
    void SetUp() override {
        offscreenConfigure(OffscreenScript{});
        ASSERT_TRUE(windowOpen(800, 500, 32, 1, windowNoSwitching | windowHighPriority, 0));
        ASSERT_TRUE(openRainSession(session, windowNativeHandle(), {800, 500}, RainSettings{.scale = 1}));
        freeStreamTable(rain.streams);
        fillLayer(PictureLayer, 0);
        misuseBefore = liveObjectReport().misuse.size();
    }
    void TearDown() override {
        closeRainSession(session);
        LiveObjectReport report = liveObjectReport();
        EXPECT_EQ(report.misuse.size(), misuseBefore) << formatLiveObjectReport(report);
        EXPECT_TRUE(report.live.empty()) << formatLiveObjectReport(report);
    }

    // A layer's memory, with every drawing call made so far finished in it.
    static uint32_t* pixelsOf(const RenderLayer& layer) {
        GdiFlush();
        return static_cast<uint32_t*>(layer.pixels);
    }
    static uint32_t& pixel(const RenderLayer& layer, int x, int y) { return pixelsOf(layer)[x + y * 800]; }
    static std::vector<uint32_t> copyOf(const RenderLayer& layer) {
        return std::vector<uint32_t>(pixelsOf(layer), pixelsOf(layer) + 800 * 500);
    }
    static void fillLayer(const RenderLayer& layer, uint32_t value) { std::fill_n(pixelsOf(layer), 800 * 500, value); }

    GpBitmap* bitmapOf(uint16_t glyph, GlyphVariant variant) const { return glyphBitmap(rain.atlas, glyph, variant); }

    RainSession session;
    Rain& rain = session.rain;
    const RenderLayer& TrailLayer = rain.surfaces.TrailLayer;
    const RenderLayer& FrameLayer = rain.surfaces.FrameLayer;
    const RenderLayer& PictureLayer = rain.surfaces.PictureLayer;
    size_t misuseBefore = 0;
};
