#include <cmath>

#include "render/random_source.h"
#include "tests/support/render_fixture.h"

namespace {

class RainStreamsTest : public RenderFixture {
protected:
    void startStreams() { initStreams(rain.streams, rain.surfaces.RenderSize); }
    void streamPass(int32_t counter) { updateStreams(rain.streams, rain.atlas, rain.surfaces, counter); }
    void compose() { composeFrame(rain.composition, rain.streams, rain.atlas, rain.surfaces); }

    // All streams far above the layer, where they neither stamp nor show. A case of a table may
    // call it again: the previous stream table is freed first.
    void quietStreams() {
        freeStreamTable(rain.streams);
        startStreams();
        ASSERT_NE(streams, nullptr);
        for (uint16_t i = 0; i < streamCount; ++i) streams[i] = RainStream{0.0f, -1000.0f, 2.0f, -1000};
    }
    static int draws(RandomSource from, RandomSource to) {
        for (int n = 0; n < 100000; ++n, randomUnit(from))
            if (from.state == to.state) return n;
        return -1;
    }
    // What TrailLayer would hold had only these stamps been drawn on it.
    struct Stamp {
        uint16_t glyph;
        GlyphVariant variant;
        float x, y;
    };
    std::vector<uint32_t> trailWith(const std::vector<uint32_t>& before, std::initializer_list<Stamp> stamps) {
        std::vector<uint32_t> saved = copyOf(TrailLayer);
        std::copy(before.begin(), before.end(), pixelsOf(TrailLayer));
        for (const Stamp& s : stamps)
            GdipDrawImageRect(TrailLayer.graphics, bitmapOf(s.glyph, s.variant), s.x, s.y, 12, 12);
        std::vector<uint32_t> expected = copyOf(TrailLayer);
        std::copy(saved.begin(), saved.end(), pixelsOf(TrailLayer));
        return expected;
    }
    static uint16_t pickOf(double r) { return static_cast<uint16_t>(std::lrint(r * 55)); }

    RainStream*& streams = rain.streams.table;
    uint16_t& currentGlyph = rain.streams.currentGlyph;
    RandomSource& randomSource = rain.streams.random;
    int32_t& frameCounter = rain.composition.frameCounter;
    int32_t& pulseSign = rain.composition.pulseSign;
};

TEST_F(RainStreamsTest, StartStaggeredAboveTheTopWithThreeDrawsEach) {
    RandomSource before = randomSource;
    startStreams();
    EXPECT_EQ(draws(before, randomSource), 768);
    for (uint16_t i = 0; i < streamCount; ++i) {
        const RainStream& s = streams[i];
        EXPECT_GE(s.x, 0.0f);
        EXPECT_LE(s.x, 788.0f);
        EXPECT_GE(s.y, -207.5f);
        EXPECT_LE(s.y, -17.5f);
        EXPECT_GE(s.speed, 2.0f);
        EXPECT_LE(s.speed, 6.0f);
        double gap = double(s.y) - s.lastStampY;
        EXPECT_GE(gap, 12.5);
        EXPECT_LE(gap, 13.5);
    }
    // The first pass stamps with every stream (outside the layer) and takes one draw each.
    std::vector<float> startY(streamCount);
    for (uint16_t i = 0; i < streamCount; ++i) startY[i] = streams[i].y;
    before = randomSource;
    currentGlyph = 0;
    streamPass(250);
    EXPECT_EQ(draws(before, randomSource), 256);
    for (uint16_t i = 0; i < streamCount; ++i) EXPECT_EQ(streams[i].lastStampY, std::lrint(startY[i]));
}

// A door's number of streams: three draws each to start, one each a pass.
TEST_F(RainStreamsTest, AsManyStreamsAsChosen) {
    for (uint16_t count : {16, 4096}) {
        SCOPED_TRACE(count);
        freeStreamTable(rain.streams);
        rain.streams.count = count;
        RandomSource before = randomSource;
        startStreams();
        ASSERT_NE(streams, nullptr);
        EXPECT_EQ(draws(before, randomSource), 3 * count);
        before = randomSource;
        streamPass(250);
        EXPECT_EQ(draws(before, randomSource), count);
    }
}

// At a speed of 0.25 to 4 every stream starts with that many times the speed it has at 1 (the
// same draws), and falls that much further a frame.
TEST_F(RainStreamsTest, EveryStreamFallsSpeedTimesAsFast) {
    RandomSource start = randomSource;
    startStreams();
    std::vector<RainStream> usual(streams, streams + streamCount);
    for (float speed : {0.25f, 2.0f, 4.0f}) {
        SCOPED_TRACE(speed);
        freeStreamTable(rain.streams);
        randomSource = start;
        rain.streams.speed = speed;
        startStreams();
        for (uint16_t i = 0; i < streamCount; ++i) {
            ASSERT_EQ(streams[i].speed, usual[i].speed * speed) << i;
            ASSERT_EQ(streams[i].y, usual[i].y) << i;
        }
        streamPass(250);
        for (uint16_t i = 0; i < streamCount; ++i) EXPECT_EQ(streams[i].y, usual[i].y + usual[i].speed * speed) << i;
    }
}

// A stream falling more than 6 pixels a frame is checked for a stamp at even steps of at most 6
// on its way, so its stamps lie as close as at the usual speeds instead of a frame's fall apart.
TEST_F(RainStreamsTest, FastStreamsStampOnTheirWay) {
    struct Case {
        float speed, y;
        int32_t lastStampY;
        std::vector<float> stamps;  // the heights stamped at
    } cases[] = {
        {24.0f, 100.0f, 87, {100.0f, 118.0f}},  // steps of 6: 100 and 118 are more than a cell below the last
        {24.0f, 100.0f, 95, {112.0f}},
        {13.0f, 100.0f, 87, {100.0f}},  // steps of 6.5: 106.5 is only 6.5 below the stamp at 100
        {6.0f, 100.0f, 94, {}},         // one step: only where the frame starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " from " << c.y << " after " << c.lastStampY);
        quietStreams();
        streams[1] = RainStream{200.0f, c.y, c.speed, c.lastStampY};
        RandomSource random = randomSource;
        const uint16_t before = pickOf(randomUnit(random));  // stream 0's pick, stamped where the frame starts
        const uint16_t own = pickOf(randomUnit(random));     // stream 1's, stamped on its way
        std::vector<uint32_t> expected = copyOf(TrailLayer);
        streamPass(250);
        for (float y : c.stamps) expected = trailWith(expected, {{y == c.y ? before : own, Trail, 200.0f, y}});
        EXPECT_EQ(copyOf(TrailLayer), expected);
        EXPECT_EQ(streams[1].lastStampY, c.stamps.empty() ? c.lastStampY : std::lrint(c.stamps.back()));
        EXPECT_EQ(streams[1].y, c.y + c.speed);
    }
}

TEST_F(RainStreamsTest, StampsOnlyWhenMoreThanACellBelowTheLastStamp) {
    struct Case {
        float y;
        int32_t lastStampY;
        bool stamps;
    } cases[] = {{100.0f, 88, false}, {100.5f, 88, true}, {100.0f, 87, true}};
    for (const Case& c : cases) {
        quietStreams();
        streams[1] = RainStream{200.0f, c.y, 3.0f, c.lastStampY};
        currentGlyph = 7;
        std::vector<uint32_t> before = copyOf(TrailLayer);
        streamPass(250);
        EXPECT_EQ(copyOf(TrailLayer) != before, c.stamps) << c.y << " " << c.lastStampY;
        EXPECT_EQ(streams[1].lastStampY, c.stamps ? std::lrint(c.y) : c.lastStampY);
        EXPECT_EQ(streams[1].y, c.y + 3.0f);
    }
}

// Stamps on lit picture pixels are highlighted once frameCounter is above 750; the pixel read
// is the one under the cell's corner, halves rounding to even; only stamps well inside count.
TEST_F(RainStreamsTest, HighlightGateAndReadPosition) {
    struct Case {
        int32_t frameCounter;
        float x, y;
        int litX, litY;  // -1: every pixel lit
        GlyphVariant variant;
    } cases[] = {
        {750, 100.5f, 200.5f, 100, 200, Trail},     {751, 100.5f, 200.5f, 100, 200, Highlight},
        {751, 101.5f, 201.5f, 102, 202, Highlight}, {751, 101.5f, 201.5f, 101, 201, Trail},
        {751, 0.0f, 200.0f, -1, -1, Trail},         {751, 100.0f, 0.0f, -1, -1, Trail},
        {751, 100.0f, 492.5f, -1, -1, Trail},       {751, 792.5f, 100.0f, -1, -1, Trail},
        {751, 792.4f, 492.4f, -1, -1, Highlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameCounter << " at " << c.x << "," << c.y);
        fillLayer(PictureLayer, c.litX < 0 ? 1u : 0u);
        if (c.litX >= 0) pixel(PictureLayer, c.litX, c.litY) = 0x00000100;
        quietStreams();
        streams[5] = RainStream{c.x, c.y, 2.0f, int32_t(std::lrint(c.y)) - 13};
        currentGlyph = 20;
        RandomSource random = randomSource;
        double picks[5];
        for (double& r : picks) r = randomUnit(random);
        std::vector<uint32_t> before = copyOf(TrailLayer);
        streamPass(c.frameCounter);
        EXPECT_EQ(copyOf(TrailLayer), trailWith(before, {{pickOf(picks[4]), c.variant, c.x, c.y}}));
    }
}

// Each stamp shows the glyph that the stream before it picked for its head in the same pass.
TEST_F(RainStreamsTest, StampShowsThePreviousStreamsGlyph) {
    quietStreams();
    streams[3] = RainStream{100.0f, 100.0f, 2.0f, 80};
    streams[4] = RainStream{300.0f, 300.25f, 2.0f, 280};
    currentGlyph = 9;
    RandomSource random = randomSource;
    double picks[5];
    for (double& r : picks) r = randomUnit(random);
    std::vector<uint32_t> before = copyOf(TrailLayer);
    streamPass(250);
    EXPECT_EQ(copyOf(TrailLayer), trailWith(before, {{pickOf(picks[2]), Trail, 100.0f, 100.0f},
                                                     {pickOf(picks[3]), Trail, 300.0f, 300.25f}}));
    quietStreams();
    streams[0] = RainStream{100.0f, 100.0f, 2.0f, 80};
    currentGlyph = 33;  // picked by stream 255 in the previous pass
    before = copyOf(TrailLayer);
    streamPass(250);
    EXPECT_EQ(copyOf(TrailLayer), trailWith(before, {{33, Trail, 100.0f, 100.0f}}));
}

// A stream restarts when it is below the bottom edge, not at it: two more draws, a new column
// and speed, and the fixed restart height.
TEST_F(RainStreamsTest, RestartsOnlyPastTheBottomEdge) {
    quietStreams();
    streams[7] = RainStream{50.0f, 498.0f, 2.0f, 490};
    streamPass(250);
    EXPECT_EQ(streams[7].y, 500.0f) << "exactly at the edge: no restart";
    RandomSource before = randomSource;
    streamPass(250);
    EXPECT_EQ(draws(before, randomSource), 258);
    const RainStream& s = streams[7];
    EXPECT_EQ(s.y, -8.5f);
    EXPECT_EQ(s.lastStampY, -22);
    EXPECT_GE(s.x, 0.0f);
    EXPECT_LE(s.x, 788.0f);
    EXPECT_NE(s.x, 50.0f);
    EXPECT_GE(s.speed, 2.0f);
    EXPECT_LE(s.speed, 6.0f);
    std::vector<uint32_t> trail = copyOf(TrailLayer);
    streamPass(250);
    EXPECT_EQ(streams[7].lastStampY, -8) << "the next pass stamps at -8.5, rounded to even";
    EXPECT_NE(copyOf(TrailLayer), trail) << "its bottom 3.5 pixels reach the layer";
}

TEST_F(RainStreamsTest, EveryGlyphIsPickedEndsHalfAsOften) {
    std::vector<int> counts(56, 0);
    RandomSource random{12345};
    for (int i = 0; i < 560000; ++i) ++counts[pickOf(randomUnit(random))];
    for (int g = 1; g < 55; ++g) EXPECT_NEAR(counts[g], 10185, 400) << g;
    EXPECT_NEAR(counts[0], 5092, 300);
    EXPECT_NEAR(counts[55], 5092, 300);
}

// The frame count drives the timed effects: frame n's stream pass sees 249 + n, and the picture
// is OR-ed into the trails from frame 750 to 1749, in the frame where the count reaches 1000.
TEST_F(RainStreamsTest, CompositionTimeline) {
    pixel(PictureLayer, 5, 5) = 0x00800000;
    uint32_t previousRed = 0;
    for (int frame = 1; frame <= 1751; ++frame) {
        int32_t seen = frameCounter;
        compose();
        EXPECT_EQ(seen, 249 + frame);
        ASSERT_TRUE(pulseSign == 1 || pulseSign == -1);
        bool pulse = frame >= 750 && frame <= 1749;
        EXPECT_EQ(pulseSign, pulse ? 1 : -1) << frame;
        uint32_t red = (pixel(TrailLayer, 5, 5) >> 16) & 0xFF;
        uint32_t faded = (previousRed * 242 + 127) / 255;
        EXPECT_EQ(red, pulse ? (faded | 0x80) : faded) << frame;
        previousRed = red;
    }
    // Black trail pixels leave the hatch as it is: opaque black background, dark green foreground.
    EXPECT_EQ(pixel(FrameLayer, 1, 0), 0xFF000000u);
    uint32_t foreground = pixel(FrameLayer, 0, 0);
    EXPECT_EQ(foreground & 0xFFFF00FF, 0xFF000000u);
    EXPECT_GE((foreground >> 8) & 0xFF, 0x35u);
}

// Trails that last `trail` times as long fade on a share of 1/trail of the frames, spread
// evenly, by the demo's fade: at 2, after 20 frames a pixel is as faded as the demo's after 10.
// Shorter ones fade every frame by the fade whose trail-th power is the demo's.
TEST_F(RainStreamsTest, TrailsFadeToLastTrailTimesAsLong) {
    const uint32_t demoFade = fadeColor >> 24;
    struct Case {
        float trail;
        uint32_t alpha;
        double share;
    } cases[] = {{1, demoFade, 1}, {2, demoFade, 0.5}, {4, demoFade, 0.25}, {0.5f, 25, 1}, {0.25f, 48, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trail);
        const TrailFade fade = trailFadeFor(c.trail);
        EXPECT_EQ(fade.color, c.alpha << 24);
        EXPECT_EQ(fade.share, c.share);
    }
    // 1 - (1 - 25/255)^(1/2) and 1 - (1 - 48/255)^(1/4) are the demo's 13/255 to within a rounding.
    quietStreams();
    rain.composition.fadeShare = trailFadeFor(2).share;
    pixel(TrailLayer, 5, 5) = 0xFF00C800;
    uint32_t fades[21] = {200};
    for (int n = 1; n <= 20; ++n) fades[n] = (fades[n - 1] * 242 + 127) / 255;
    for (int frame = 1; frame <= 20; ++frame) {
        compose();
        EXPECT_EQ((pixel(TrailLayer, 5, 5) >> 8) & 0xFF, fades[frame / 2]) << frame;
    }
}

// A picture drawn into PictureLayer since the last frame, its fill still waiting to run with the
// recorded calls, is the picture the frame's stream pass sees: the stamp is highlighted as with a
// picture written straight into the layer's memory.
TEST_F(RainStreamsTest, PassSeesThePictureDrawnBeforeTheFrame) {
    constexpr ARGB lit = 0xFF203040;
    auto trailAfterFrame = [&](bool drawnThroughGdiplus) {
        RandomSource saved = randomSource;
        fillLayer(TrailLayer, 0xFF000000);
        fillLayer(PictureLayer, drawnThroughGdiplus ? 0u : lit);
        quietStreams();
        streams[5] = RainStream{100.5f, 200.5f, 2.0f, 187};
        currentGlyph = 20;
        frameCounter = 751;  // past the highlight gate, the pulse off
        pulseSign = -1;
        GpGraphics* graphics = nullptr;
        GpSolidFill* brush = nullptr;
        if (drawnThroughGdiplus) {
            EXPECT_EQ(GdipCreateFromHDC(PictureLayer.dc, &graphics), Ok);
            EXPECT_EQ(GdipCreateSolidFill(lit, &brush), Ok);
            EXPECT_EQ(GdipFillRectangle(graphics, brush, 0, 0, 800, 500), Ok);
        }
        compose();
        std::vector<uint32_t> trail = copyOf(TrailLayer);
        if (graphics) GdipDeleteGraphics(graphics);
        if (brush) GdipDeleteBrush(brush);
        randomSource = saved;
        return trail;
    };
    std::vector<uint32_t> written = trailAfterFrame(false);
    EXPECT_EQ(trailAfterFrame(true), written);
}

// Near the 32-bit limit the count steps back by whole pulse cycles: the pulse keeps switching
// every 1000 frames and highlights stay possible, with no overflow.
TEST_F(RainStreamsTest, FrameCounterNeverOverflows) {
    frameCounter = 2147480000 - 1;  // a multiple of 2000 is reached next: the pulse turns on
    pulseSign = -1;
    int switches = 0, previous = pulseSign;
    for (int frame = 0; frame < 3500; ++frame) {
        compose();
        ASSERT_GT(frameCounter, highlightGate);
        ASSERT_LT(frameCounter, 2147483647);
        if (pulseSign != previous) {
            ++switches;
            EXPECT_EQ(frame % 1000, 0) << frame;
            EXPECT_EQ(pulseSign, (frame / 1000) % 2 == 0 ? 1 : -1) << frame;
        }
        previous = pulseSign;
    }
    EXPECT_EQ(switches, 4);
    EXPECT_LT(frameCounter, 100000) << "stepped back";
}

}  // namespace
