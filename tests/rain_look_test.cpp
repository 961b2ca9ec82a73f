// The rain as a door's settings make it look: a picture of the user's filled into PictureLayer
// and revealed by the pale rose stamps, a message in its place, glyphs and a colour of their
// own, and the pictures that cannot be shown, judged when GDI+ is up.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "app/rain_session.h"
#include "platform/objects/object_table.h"
#include "platform/window/window.h"
#include "platform/window/window_common.h"
#include "platform/window/offscreen/window_offscreen.h"
#include "tests/support/disc_picture.h"

namespace {

constexpr int layerWidth = 800, layerHeight = 500;

uint8_t red(uint32_t p) { return uint8_t(p >> 16); }
uint8_t green(uint32_t p) { return uint8_t(p >> 8); }
uint8_t blue(uint32_t p) { return uint8_t(p); }

// A highlight stamp's pixel, fresh or faded: pale rose, where the trails are of the rain's colour.
bool isRose(uint32_t p) { return red(p) >= 0x40 && red(p) >= green(p) + 0x10 && red(p) >= blue(p) + 0x10; }

std::string fileWith(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

class RainLookTest : public testing::Test {
protected:
    // The rain of `settings` in an 800 × 500 window, at scale 1.
    void open(RainSettings settings, OffscreenScript script = {}) {
        offscreenConfigure(script);
        ASSERT_TRUE(windowOpen(layerWidth, layerHeight, 32, 1, 0, 0));
        settings.scale = 1;
        misuseBefore = liveObjectReport().misuse.size();
        ASSERT_TRUE(openRainSession(session, windowNativeHandle(), {layerWidth, layerHeight}, settings));
        opened = true;
    }
    void close() {
        if (!opened) return;
        closeRainSession(session);
        opened = false;
        LiveObjectReport report = liveObjectReport();
        EXPECT_EQ(report.misuse.size(), misuseBefore) << formatLiveObjectReport(report);
        EXPECT_TRUE(report.live.empty()) << formatLiveObjectReport(report);
    }
    void TearDown() override { close(); }

    // Frames up to frame `last`, counted from 1 as the loop counts them.
    void drawUpTo(int last) {
        for (; framesDrawn < last; ++framesDrawn) drawRainFrame(session.rain, "");
    }
    static const uint32_t* pixelsOf(const RenderLayer& layer) {
        GdiFlush();
        return static_cast<const uint32_t*>(layer.pixels);
    }
    const uint32_t* picture() const { return pixelsOf(session.rain.surfaces.PictureLayer); }
    const uint32_t* frame() const { return pixelsOf(session.rain.surfaces.FrameLayer); }

    // The rose pixels of the trails (where the stamps are, before the frame's OR mixes them with
    // the hatch and the heads), and how many of them `allowed` does not admit.
    template <typename Allowed> std::pair<int, int> rosePixels(Allowed allowed) const {
        const uint32_t* trails = pixelsOf(session.rain.surfaces.TrailLayer);
        int rose = 0, stray = 0;
        for (int y = 0; y < layerHeight; ++y)
            for (int x = 0; x < layerWidth; ++x)
                if (isRose(trails[x + y * layerWidth])) ++rose, stray += !allowed(x, y);
        return {rose, stray};
    }

    RainSession session;
    bool opened = false;
    int framesDrawn = 0;
    size_t misuseBefore = 0;
};

double fromDiscCentre(double x, double y) {
    return std::hypot(x - DiscPicture::layerCentreX, y - DiscPicture::layerCentreY);
}

// Whether a glyph stamped with its top-left corner on the disc can cover pixel (x, y): its cell
// reaches 12 pixels right and down, and a fractional position blurs it by one more.
bool stampOfTheDiscReaches(int x, int y) {
    double nearestX = std::clamp(DiscPicture::layerCentreX, x - 13.0, x + 1.0);
    double nearestY = std::clamp(DiscPicture::layerCentreY, y - 13.0, y + 1.0);
    return fromDiscCentre(nearestX, nearestY) <= DiscPicture::layerRadius + 1.5;
}

// Filled into the 800 × 500 layer, the disc is lit, centred, and nothing else is: not the dark
// ground, nor the bar that the fill cut away; the JPEG stored turned is shown upright. From frame
// 502 the pale rose stamps fall on the disc and nowhere else; before it there are none.
TEST_F(RainLookTest, PictureIsFilledLitWhereLightAndRevealedByTheRoseStamps) {
    for (const char* format : {"png", "jpeg", "jpeg-turned", "webp", "webp-lossy"}) {
        SCOPED_TRACE(format);
        RainSettings settings;
        ASSERT_EQ(readRainSetting(settings, RainSetting::Picture,
                                  fileWith(std::string("disc.") + format, discPictureFile(format))),
                  "");
        open(settings);
        int wrong = 0;
        for (int y = 0; y < layerHeight; ++y)
            for (int x = 0; x < layerWidth; ++x) {
                double distance = fromDiscCentre(x + 0.5, y + 0.5);
                bool lit = picture()[x + y * layerWidth] != 0;
                if ((distance < DiscPicture::layerRadius - 3 && !lit) ||
                    (distance > DiscPicture::layerRadius + 3 && lit))
                    if (wrong++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << (lit ? " lit" : " dark");
            }
        EXPECT_EQ(wrong, 0);
        drawUpTo(501);
        EXPECT_EQ(rosePixels([](int, int) { return false; }).first, 0) << "rose before frame 502";
        drawUpTo(740);
        auto [rose, stray] = rosePixels(stampOfTheDiscReaches);
        EXPECT_GT(rose, 500);
        EXPECT_EQ(stray, 0);
        close();
        framesDrawn = 0;
    }
}

// The message is written into the layer large and centred: its ink spans most of the layer's
// width, and the margins left and right are even. The rose stamps fall on its letters only.
TEST_F(RainLookTest, MessageIsWrittenLargeAndCentredAndRevealedByTheRoseStamps) {
    RainSettings settings;
    ASSERT_EQ(readRainSetting(settings, RainSetting::Message, "DELUGE"), "");
    open(settings);
    int left = layerWidth, right = 0, top = layerHeight, bottom = 0, lit = 0;
    for (int y = 0; y < layerHeight; ++y)
        for (int x = 0; x < layerWidth; ++x)
            if (picture()[x + y * layerWidth]) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
                ++lit;
            }
    EXPECT_GE(right - left, layerWidth * 3 / 4);
    EXPECT_LE(right - left, layerWidth * 9 / 10);
    EXPECT_LE(std::abs(left - (layerWidth - right)), 8);
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, layerHeight);
    // Letters, not a block: a fair part of the box is ink, far from all of it.
    const int box = (right - left) * (bottom - top);
    EXPECT_GT(lit, box / 6);
    EXPECT_LT(lit, box * 2 / 3);

    drawUpTo(740);
    const uint32_t* layer = picture();
    auto onALetter = [layer](int x, int y) {
        for (int sy = std::max(0, y - 13); sy <= std::min(layerHeight - 1, y + 1); ++sy)
            for (int sx = std::max(0, x - 13); sx <= std::min(layerWidth - 1, x + 1); ++sx)
                if (layer[sx + sy * layerWidth]) return true;
        return false;
    };
    auto [rose, stray] = rosePixels(onALetter);
    EXPECT_GT(rose, 300);
    EXPECT_EQ(stray, 0);
}

// With the glyphs "01" the atlas holds those two, in their three variants, and the streams pick
// among them only, both of them.
TEST_F(RainLookTest, OnlyTheChosenGlyphsRain) {
    RainSettings settings;
    ASSERT_EQ(readRainSetting(settings, RainSetting::Glyphs, "01"), "");
    open(settings);
    const GlyphAtlas& atlas = session.rain.atlas;
    EXPECT_EQ(atlas.highestGlyph, 1);
    EXPECT_EQ(atlas.bitmaps.size(), 6u);
    EXPECT_EQ(atlas.glyphText, (std::vector<WCHAR>{'0', 0, '1', 0}));
    std::set<uint16_t> picked;
    for (int i = 0; i < 200; ++i) {
        drawUpTo(framesDrawn + 1);
        picked.insert(session.rain.streams.currentGlyph);
    }
    EXPECT_EQ(picked, (std::set<uint16_t>{0, 1}));
}

// With a colour of blue the rain's pixels take its hue. The trails, stamped and faded over black,
// keep its order of channels exactly (blue, then green, then red); the hatch is its dark shade;
// in the frame, where the trails are OR-ed bit by bit over the heads and the hatch, the light
// pixels are blue overall, and all but a few of them are strongest in blue.
TEST_F(RainLookTest, TheRainTakesTheHueOfItsColour) {
    RainSettings settings;
    ASSERT_EQ(readRainSetting(settings, RainSetting::Color, "0080FF"), "");
    open(settings);
    drawUpTo(300);
    const uint32_t* trails = pixelsOf(session.rain.surfaces.TrailLayer);
    int trailPixels = 0, offOrder = 0;
    for (int i = 0; i < layerWidth * layerHeight; ++i) {
        uint32_t p = trails[i];
        if (std::max({red(p), green(p), blue(p)}) < 0x10) continue;
        ++trailPixels;
        offOrder += !(blue(p) >= green(p) && green(p) >= red(p));
    }
    EXPECT_GT(trailPixels, 20000);
    EXPECT_EQ(offOrder, 0);

    int lightPixels = 0, blueStrongest = 0, hatch = 0;
    double sum[3] = {0, 0, 0};
    for (int y = 0; y < layerHeight; ++y)
        for (int x = 0; x < layerWidth; ++x) {
            uint32_t p = frame()[x + y * layerWidth];
            // 0x001C38 at alpha 240 over the dark pixel it was a frame before.
            hatch += red(p) == 0 && green(p) >= 0x1A && green(p) <= 0x1C && blue(p) >= 0x35 && blue(p) <= 0x38;
            if (std::max({red(p), green(p), blue(p)}) < 0x30) continue;
            ++lightPixels;
            blueStrongest += blue(p) >= green(p) && blue(p) >= red(p);
            sum[0] += red(p), sum[1] += green(p), sum[2] += blue(p);
        }
    EXPECT_GT(hatch, 2000);
    EXPECT_GT(lightPixels, 20000);
    EXPECT_GT(sum[2], sum[1]);
    EXPECT_GT(sum[1], sum[0]);
    EXPECT_GT(blueStrongest, lightPixels * 9 / 10);
}

// Pixels of the frame in the columns from `left` to `right` that are the hatch's foreground
// in the shade of `color`: its channels at alpha 240 over a dark pixel, give or take a little.
int hatchPixels(const uint32_t* frame, int left, int right, uint32_t color) {
    const uint32_t shade = rainColorsFor(color).hatchForeground;
    int count = 0;
    for (int y = 0; y < layerHeight; ++y)
        for (int x = left; x < right; ++x) {
            uint32_t p = frame[x + y * layerWidth];
            bool near = true;
            for (int shift : {16, 8, 0}) {
                const int want = int((shade >> shift) & 0xFF) * 240 / 255, got = int((p >> shift) & 0xFF);
                near &= got >= want - 1 && got <= want + 6;
            }
            count += near;
        }
    return count;
}

// A gradient lays its colours across the width: the left edge's stripe of columns in the first,
// the right edge's in the last, in the hatch and in the trails. A rainbow starts red at the left
// and drifts a stripe at a time: the next hue after rainbowFramesPerStripe frames, green a third
// of the circle later.
TEST_F(RainLookTest, PalettesLieAcrossTheWidthAndTheRainbowDrifts) {
    const int stripe = layerWidth / paletteStripes;
    RainSettings settings;
    settings.color.colors[0] = 0xFF0000;
    settings.color.colors[1] = 0x00FF00;
    settings.color.colors[2] = 0x0000FF;
    settings.color.count = 3;
    open(settings);
    drawUpTo(200);
    EXPECT_GT(hatchPixels(frame(), 0, stripe, 0xFF0000), 300);
    EXPECT_EQ(hatchPixels(frame(), 0, stripe, 0x0000FF), 0);
    EXPECT_GT(hatchPixels(frame(), layerWidth - stripe, layerWidth, 0x0000FF), 300);
    EXPECT_EQ(hatchPixels(frame(), layerWidth - stripe, layerWidth, 0xFF0000), 0);
    const uint32_t* trails = pixelsOf(session.rain.surfaces.TrailLayer);
    int left = 0, right = 0, wrong = 0;
    for (int y = 0; y < layerHeight; ++y)
        for (int x : {0, layerWidth - stripe}) {
            // The stripe's own streams: their columns start in it and their glyphs lie within it.
            for (int i = x + cellWidth; i < x + stripe - cellWidth; ++i) {
                uint32_t p = trails[i + y * layerWidth];
                if (std::max({red(p), green(p), blue(p)}) < 0x10) continue;
                (x == 0 ? left : right)++;
                wrong += x == 0 ? !(red(p) > blue(p)) : !(blue(p) > red(p));
            }
        }
    EXPECT_GT(left, 200);
    EXPECT_GT(right, 200);
    EXPECT_EQ(wrong, 0);
    close();

    framesDrawn = 0;
    settings.color.rainbow = true;
    open(settings);
    drawUpTo(rainbowFramesPerStripe - 1);
    EXPECT_GT(hatchPixels(frame(), 0, stripe, 0xFF0000), 300);
    drawUpTo(rainbowFramesPerStripe);
    EXPECT_EQ(hatchPixels(frame(), 0, stripe, 0xFF0000), 0);
    EXPECT_GT(hatchPixels(frame(), 0, stripe, hueColor(1.0 / paletteStripes)), 300);
    drawUpTo(paletteStripes / 3 * rainbowFramesPerStripe);
    EXPECT_GT(hatchPixels(frame(), 0, stripe, 0x00FF00), 300);
}

// Behind the rain, in place of the hatch: one colour, or black; natively a transparent
// background is black as well, the window told to let what is behind it show through the black
// (which only a web page's canvas can). Where neither trails nor heads are, the frame is that
// colour.
TEST_F(RainLookTest, BackgroundIsTheChosenColour) {
    struct Case {
        RainBackground background;
        uint32_t shown;
    } cases[] = {{{RainBackdrop::Color, 0x204080}, 0xFF204080},
                 {{RainBackdrop::None, 0}, 0xFF000000},
                 {{RainBackdrop::Transparent, 0}, 0xFF000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.shown);
        RainSettings settings;
        settings.background = c.background;
        open(settings);
        drawUpTo(100);
        const uint32_t* trails = pixelsOf(session.rain.surfaces.TrailLayer);
        int dark = 0, shown = 0;
        for (int i = 0; i < layerWidth * layerHeight; ++i)
            if (trails[i] == 0xFF000000) ++dark, shown += frame()[i] == c.shown;
        EXPECT_GT(dark, layerWidth * layerHeight / 3);
        EXPECT_GT(shown, dark * 9 / 10);
        EXPECT_EQ(hatchPixels(frame(), 0, layerWidth, defaultRainColor), 0);
        EXPECT_EQ(windowSeeThrough(), c.background.backdrop == RainBackdrop::Transparent);
        close();
        framesDrawn = 0;
    }
}

// The clock writes the time into PictureLayer as a message is written, in place of a message,
// and writes it anew when the minute changes: 23:59 until the offscreen clock passes midnight.
TEST_F(RainLookTest, ClockShowsTheTimeAndChangesAtTheMinute) {
    auto layerOfMessage = [this](const char* text) {
        RainSettings settings;
        EXPECT_EQ(readRainSetting(settings, RainSetting::Message, text), "");
        open(settings);
        std::vector<uint32_t> layer(picture(), picture() + layerWidth * layerHeight);
        close();
        return layer;
    };
    const std::vector<uint32_t> late = layerOfMessage("23:59"), midnight = layerOfMessage("00:00");
    ASSERT_NE(late, midnight);
    OffscreenScript script;
    script.localTimeStart = 23 * 3600 + 59 * 60 + 58;
    RainSettings settings;
    ASSERT_EQ(readRainSetting(settings, RainSetting::Message, "DELUGE"), "");
    settings.clock = true;
    open(settings, script);
    EXPECT_TRUE(std::equal(late.begin(), late.end(), picture()));
    drawUpTo(3);
    offscreenSetClock(script.clockStart + 1.9);
    drawUpTo(4);
    EXPECT_TRUE(std::equal(late.begin(), late.end(), picture()));
    offscreenSetClock(script.clockStart + 2);
    drawUpTo(5);
    EXPECT_TRUE(std::equal(midnight.begin(), midnight.end(), picture()));
}

// The inks of a gradient and of the rainbow.
TEST(RainColors, GradientsAndHues) {
    const uint32_t two[] = {0xFF0000, 0x0000FF}, three[] = {0x000000, 0xFFFFFF, 0x00FF00};
    struct Case {
        const uint32_t* colors;
        size_t count;
        double position;
        uint32_t expected;
    } cases[] = {{two, 2, 0, 0xFF0000},      {two, 2, 1, 0x0000FF},      {two, 2, 0.5, 0x800080},
                 {two, 1, 0.7, 0xFF0000},    {three, 3, 0.25, 0x808080}, {three, 3, 0.75, 0x80FF80},
                 {three, 3, -1, 0x000000},   {three, 3, 2, 0x00FF00}};
    for (const Case& c : cases)
        EXPECT_EQ(gradientColor(c.colors, c.count, c.position), c.expected) << c.count << " at " << c.position;
    const std::pair<double, uint32_t> hues[] = {{0, 0xFF0000},       {1.0 / 6, 0xFFFF00}, {1.0 / 3, 0x00FF00},
                                                {0.5, 0x00FFFF},     {2.0 / 3, 0x0000FF}, {5.0 / 6, 0xFF00FF},
                                                {1.0 / 12, 0xFF8000}, {1, 0xFF0000},      {-1.0 / 6, 0xFF00FF}};
    for (auto [hue, expected] : hues) EXPECT_EQ(hueColor(hue), expected) << hue;
}

// One rule makes every colour of the rain from the chosen one; green gives the demo's own.
TEST(RainColors, OneRuleFromTheChosenColour) {
    struct Case {
        uint32_t color;
        RainColors expected;
    } cases[] = {
        {0x00FF00, {0x1000FF00, 0xE0A0FFA0, 0xE8E8FFE8, 0xF0003800}},
        {0xFF0000, {0x10FF0000, 0xE0FFA0A0, 0xE8FFE8E8, 0xF0380000}},
        {0x0080FF, {0x100080FF, 0xE0A0D0FF, 0xE8E8F4FF, 0xF0001C38}},
        {0x000000, {0x10000000, 0xE0A0A0A0, 0xE8E8E8E8, 0xF0000000}},
        {0xFFFFFF, {0x10FFFFFF, 0xE0FFFFFF, 0xE8FFFFFF, 0xF0383838}},
    };
    for (const Case& c : cases) {
        RainColors colors = rainColorsFor(c.color);
        EXPECT_EQ(colors.trailEdge, c.expected.trailEdge) << std::hex << c.color;
        EXPECT_EQ(colors.trailCentre, c.expected.trailCentre) << std::hex << c.color;
        EXPECT_EQ(colors.head, c.expected.head) << std::hex << c.color;
        EXPECT_EQ(colors.hatchForeground, c.expected.hatchForeground) << std::hex << c.color;
    }
}

// A picture file that exists but cannot be shown is judged when GDI+ decodes it: one line on
// stderr saying why, and the embedded picture in its place, lit as the demo's own.
TEST_F(RainLookTest, PictureThatCannotBeShownGivesALineAndTheEmbeddedPicture) {
    open(RainSettings{});
    const std::vector<uint32_t> embedded(picture(), picture() + layerWidth * layerHeight);
    close();
    std::vector<uint8_t> damaged = discPictureFile("png");
    damaged.resize(damaged.size() / 2);
    std::vector<uint8_t> tooLarge = discPictureFile("png");
    // The header's width and height (then its checksum, which must match them).
    const uint8_t side[4] = {0, 0, 0x4E, 0x20};  // 20000
    std::copy(side, side + 4, tooLarge.begin() + 16);
    std::copy(side, side + 4, tooLarge.begin() + 20);
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 12; i < 29; ++i) {
        crc ^= tooLarge[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i) tooLarge[29 + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    const std::string text = "a picture, it says";
    const std::string unreadable = std::string("not a ") + pictureFormatsRead + " picture that can be read";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* said;
    } cases[] = {
        {"text.png", std::vector<uint8_t>(text.begin(), text.end()), unreadable.c_str()},
        {"damaged.png", damaged, unreadable.c_str()},
        {"animated.webp", discPictureFile("webp-animated"), unreadable.c_str()},
        {"large.png", tooLarge, "larger than 16384 pixels a side or 256 MB decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RainSettings settings;
        std::string path = fileWith(c.name, c.bytes);
        ASSERT_EQ(readRainSetting(settings, RainSetting::Picture, path), "");
        testing::internal::CaptureStderr();
        open(settings);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(std::string("picture: ") + c.said), std::string::npos) << said;
        EXPECT_NE(said.find(path), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_TRUE(std::equal(embedded.begin(), embedded.end(), picture()));
        drawUpTo(3);
        close();
        framesDrawn = 0;
    }
}

}  // namespace
