#include "tests/tools/frame_verdict.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using verdict::Label;
using verdict::Renderer;

struct Image {
    int frameWidth, frameHeight, scale, width, height;
    std::vector<std::uint8_t> rgb;
    Image(int w, int h, int s = 1)
        : frameWidth(w), frameHeight(h), scale(s), width(w * s), height(h * s),
          rgb(static_cast<std::size_t>(w) * h * s * s * 3, 0) {}
    void setPixel(int x, int y, std::uint32_t colour) {
        std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = colour >> 16, p[1] = colour >> 8 & 0xFF, p[2] = colour & 0xFF;
    }
    // One frame pixel: its scale x scale block.
    void set(int x, int y, std::uint32_t colour) {
        for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) setPixel(scale * x + dx, scale * y + dy, colour);
    }
    std::uint32_t at(int x, int y) const {
        const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y * scale) * width + x * scale) * 3];
        return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
    }
};

constexpr std::uint32_t hatch = 0x003500, label = 0xF8F8F8, head = 0xE8FFE8, trail = 0x20A020, highlight = 0xFFD0D0;

bool isPlace(int x, int y) { return (y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2); }
bool inLabel(int x, int y) { return x >= 2 && x < 30 && y >= 2 && y < 15; }

// A frame of the rain as the profiles expect it: the hatch on every place, the label (40 pixels
// of its colour), 400 trail pixels and then the heads, off the places, from row 20 down. On the
// large frame (256 x 160, 40,960 pixels) 250 heads are a sparse rain; the small one (160 x 100)
// wants a crowded one, 1200 heads.
Image rainFrame(int width, int height, int scale, int heads) {
    Image frame(width, height, scale);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (isPlace(x, y) && !inLabel(x, y)) frame.set(x, y, hatch);
    for (int i = 0; i < 40; ++i) frame.set(4 + i % 20, 6 + i / 20 * 4, label);
    int placed = 0;
    for (int y = 20; y < height && placed < heads + 400; ++y)
        for (int x = 1; x < width && placed < heads + 400; x += 2, ++placed)
            frame.set(x, y, placed < 400 ? trail : head);
    return frame;
}
Image largeFrame(int scale = 1) { return rainFrame(256, 160, scale, 250); }
Image smallFrame(int scale = 2) { return rainFrame(160, 100, scale, 1200); }

// Every frame pixel off the label for which `keep` is false, on a place, made black.
template <typename Keep> void clearPlaces(Image& f, Keep keep) {
    int place = 0;
    for (int y = 0; y < f.frameHeight; ++y)
        for (int x = 0; x < f.frameWidth; ++x)
            if (isPlace(x, y) && !inLabel(x, y) && !keep(place++)) f.set(x, y, 0);
}

std::filesystem::path writePng(const Image& image, const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / name;
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
    spng_ihdr ihdr{};
    ihdr.width = image.width;
    ihdr.height = image.height;
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
    spng_set_ihdr(ctx, &ihdr);
    EXPECT_EQ(spng_encode_image(ctx, image.rgb.data(), image.rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE), 0);
    std::size_t size = 0;
    int error = 0;
    void* bytes = spng_get_png_buffer(ctx, &size, &error);
    std::ofstream(path, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    std::free(bytes);
    spng_ctx_free(ctx);
    return path;
}

verdict::Verdict judge(const Image& image, const char* profile, Label label = Label::Shown, int width = 0,
                       int height = 0) {
    const verdict::Profile* found = verdict::findProfile(profile);
    EXPECT_NE(found, nullptr) << profile;
    const verdict::Facts facts{image.scale, width ? width : image.width, height ? height : image.height, label};
    return verdict::judge(verdict::count(image.rgb, image.width, image.height, image.scale, found->renderer), facts,
                          *found);
}

// A doubled 32 x 16 frame through a PNG file: each class counted where it lies, screenshot
// pixels for the first group and frame pixels for the second.
TEST(FrameVerdict, CountsADoubledFrameReadFromAPngFile) {
    Image frame(32, 16, 2);
    frame.set(3, 3, label);            // in the label: light and its colour
    frame.set(4, 2, 0xC1C1C1);         // in the label: light, its colour
    frame.set(5, 2, head);             // in the label: light, not its colour
    frame.set(31, 15, head);           // outside: a head, light
    frame.set(30, 2, 0xC0FFFF);        // not light (red at 0xC0), not a head
    frame.set(29, 15, trail);          // a trail
    frame.set(0, 0, hatch);            // a place, even row
    frame.set(2, 1, 0x093F09);         // a place, odd row: the hatch OR-ed with a trail's floor
    frame.set(4, 4, 0x003800);         // the label's rectangle: neither hatch nor place
    frame.set(1, 0, hatch);            // off the pattern
    frame.setPixel(21, 21, 0x010000);  // breaks the block of frame pixel (10, 10)

    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(verdict::readPng(writePng(frame, "verdict-frame.png").string(), rgb, width, height, error)) << error;
    const verdict::Census c = verdict::count(rgb, width, height, 2, Renderer::Native);

    EXPECT_EQ(c.width, 64);
    EXPECT_EQ(c.height, 32);
    EXPECT_EQ(c.lightInLabel, 3 * 4);
    EXPECT_EQ(c.labelColour, 2);
    EXPECT_EQ(c.lightOutside, 1 * 4);
    // The label's rectangle x 2..29, y 2..14 holds 28 x 13 frame pixels of the 32 x 16.
    EXPECT_EQ(c.outside, (32 * 16 - 28 * 13) * 4);
    EXPECT_EQ(c.hatchOn, 2 * 4);
    EXPECT_EQ(c.hatchOff, 1 * 4);
    EXPECT_EQ(c.uneven, 1);
    EXPECT_EQ(c.framePixels, 32 * 16);
    EXPECT_EQ(c.trails, 1);
    EXPECT_EQ(c.heads, 1);
    long places = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) places += !inLabel(x, y) && isPlace(x, y) ? 4 : 0;
    EXPECT_EQ(c.hatchPlaces, places);
}

// At scale 3 each frame pixel is a 3x3 block: a pixel unlike its block's top-left one is uneven,
// wherever in the block it lies, and the hatch's places are counted in frame pixels.
TEST(FrameVerdict, TripledFrameBlocks) {
    Image frame(32, 16, 3);
    frame.set(4, 0, hatch);
    frame.setPixel(3 * 20 + 2, 3 * 15 + 1, 0xFFFFFF);  // breaks the block of (20, 15)
    frame.setPixel(3 * 21 + 1, 3 * 15 + 2, hatch);     // breaks (21, 15); a hatch pixel off the pattern
    const verdict::Census c = verdict::count(frame.rgb, frame.width, frame.height, 3, Renderer::Native);
    EXPECT_EQ(c.uneven, 2);
    EXPECT_EQ(c.hatchOn, 9);
    EXPECT_EQ(c.hatchOff, 1);
}

// Which colours count as the hatch and as light, natively and under Wine (one pixel on a
// place, outside the label).
TEST(FrameVerdict, ColourClassesByRenderer) {
    struct Case {
        std::uint32_t colour;
        bool hatchNative, hatchWine, lightNative, lightWine;
    } cases[] = {
        {0x003500, true, true, false, false},  // the hatch over black
        {0x003A00, true, true, false, false},
        {0x003B00, true, false, false, false},  // over itself, frame after frame
        {0x093F09, true, false, false, false},  // OR-ed with a trail at its floor
        {0x0F330F, true, false, false, false},
        {0x103500, false, false, false, false},  // too much red
        {0x003200, false, false, false, false},  // too dark
        {0x004000, false, false, false, false},  // too light
        {0xFFFFFF, false, false, true, true},
        {0xC1C1C1, false, false, true, true},
        {0xC0C0C0, false, false, false, true},
        {0x616161, false, false, false, true},
        {0x606060, false, false, false, false},
    };
    for (const Case& k : cases) {
        Image pixel(1, 1);
        pixel.set(0, 0, k.colour);
        const verdict::Census native = verdict::count(pixel.rgb, 1, 1, 1, Renderer::Native);
        const verdict::Census wine = verdict::count(pixel.rgb, 1, 1, 1, Renderer::Wine);
        EXPECT_EQ(native.hatchOn, k.hatchNative ? 1 : 0) << std::hex << k.colour;
        EXPECT_EQ(wine.hatchOn, k.hatchWine ? 1 : 0) << std::hex << k.colour;
        EXPECT_EQ(native.lightOutside, k.lightNative ? 1 : 0) << std::hex << k.colour;
        EXPECT_EQ(wine.lightOutside, k.lightWine ? 1 : 0) << std::hex << k.colour;
    }
}

// What a test does to a frame of the rain.
void none(Image&) {}
void thinHatch(Image& f) {  // the hatch on one place in ten
    clearPlaces(f, [](int place) { return place % 10 == 0; });
}
void noHatch(Image& f) {
    clearPlaces(f, [](int) { return false; });
}
void noLabel(Image& f) {
    for (int y = 2; y < 15; ++y)
        for (int x = 2; x < 30; ++x) f.set(x, y, 0);
}
void headColouredLabel(Image& f) {  // as light, but of the heads' colour: a head crossing its rectangle
    for (int i = 0; i < 40; ++i) f.set(4 + i % 20, 6 + i / 20 * 4, head);
}
void labelColourCrossing(Image& f) {  // no label, but a head over a highlight there, near white
    noLabel(f);
    f.set(20, 12, highlight | head);
}
void noTrails(Image& f) {  // the heads alone, on the last rows
    for (int y = 20; y < f.frameHeight; ++y)
        for (int x = 1; x < f.frameWidth; x += 2) f.set(x, y, y >= f.frameHeight - 3 ? head : 0);
}
void noHeads(Image& f) {
    for (int y = 20; y < f.frameHeight; ++y)
        for (int x = 1; x < f.frameWidth; x += 2)
            if (f.at(x, y) == head) f.set(x, y, 0);
}
void crowded(Image& f) {  // heads on every other pixel of the lower half's rows
    for (int y = f.frameHeight / 2; y < f.frameHeight; ++y)
        for (int x = 3; x < f.frameWidth; x += 2) f.set(x, y, head);
}
void offPattern(Image& f) { f.set(1, 50, hatch); }
void unevenBlock(Image& f) { f.setPixel(f.width - 1, f.height - 1, 0x010101); }
void tornRow(Image& f) {  // the lower half of one row of blocks from the next frame
    for (int x = 0; x < f.width; ++x) f.setPixel(x, 41, 0x000001);
}

// A frame as each profile expects it passes; one thing taken away or added fails it, naming
// the criterion.
TEST(FrameVerdict, EachProfileNamesTheCriterionAFrameFails) {
    using Damage = void (*)(Image&);
    struct Case {
        const char* profile;
        bool small;
        int scale;
        Label label;
        Damage damage;
        const char* criterion;
    } cases[] = {
        {"native", false, 1, Label::Shown, none, ""},
        {"native", false, 2, Label::Shown, none, ""},
        {"native", false, 2, Label::Shown, thinHatch, "hatch"},
        {"native", false, 1, Label::Shown, offPattern, "hatch-pattern"},
        {"native", false, 1, Label::Shown, noLabel, "label"},
        {"native", false, 1, Label::Shown, headColouredLabel, "label"},
        {"native", false, 1, Label::Hidden, none, "label"},
        {"native", false, 1, Label::Hidden, noLabel, ""},
        {"native", false, 1, Label::Hidden, labelColourCrossing, "label"},
        {"native", false, 1, Label::Any, noLabel, ""},
        {"native", false, 1, Label::Shown, crowded, "washed-out"},
        {"native", false, 1, Label::Shown, noHeads, "heads"},
        {"native", false, 1, Label::Shown, noTrails, "trails"},
        {"native", false, 2, Label::Shown, unevenBlock, "blocks"},
        {"native", false, 2, Label::Shown, tornRow, "blocks"},
        {"native", true, 2, Label::Shown, thinHatch, "hatch"},
        {"small", true, 2, Label::Shown, none, ""},
        {"small", true, 2, Label::Shown, thinHatch, ""},
        {"small", true, 2, Label::Shown, noHatch, "hatch"},
        {"small", true, 2, Label::Shown, noHeads, "dense"},
        {"small", true, 2, Label::Shown, noLabel, "label"},
        {"wine", false, 1, Label::Shown, none, ""},
        {"wine", false, 2, Label::Shown, tornRow, ""},
        {"wine", false, 2, Label::Shown, unevenBlock, ""},
        {"wine", false, 1, Label::Shown, thinHatch, "hatch"},
        {"wine", false, 1, Label::Shown, headColouredLabel, ""},
        {"wine", false, 1, Label::Shown, noLabel, "label"},
        {"wine", false, 1, Label::Hidden, noLabel, ""},
        {"wine", false, 1, Label::Hidden, none, "label"},
        {"wine", false, 1, Label::Shown, noHeads, "heads"},
        {"wine", false, 1, Label::Shown, noTrails, ""},
        {"wine", false, 1, Label::Shown, crowded, "washed-out"},
        {"wine", true, 1, Label::Shown, none, ""},
        {"web", false, 1, Label::Shown, none, ""},
        {"web", false, 1, Label::Shown, thinHatch, "hatch"},
        {"web", false, 1, Label::Shown, noTrails, "trails"},
        {"web", false, 1, Label::Shown, noHeads, "heads"},
        {"web", false, 1, Label::Hidden, labelColourCrossing, "label"},
    };
    for (const Case& k : cases) {
        Image frame = k.small ? smallFrame(k.scale) : largeFrame(k.scale);
        k.damage(frame);
        const verdict::Verdict result = judge(frame, k.profile, k.label);
        EXPECT_EQ(result.criterion, k.criterion)
            << k.profile << (k.small ? " small" : " large") << " at scale " << k.scale << ": " << result.reason;
    }
}

// The hatch's share separates the profiles: two fifths of its places natively and under Wine, a
// sixteenth of the whole frame on a page, any in a small window.
TEST(FrameVerdict, HatchShareByProfile) {
    struct Case {
        int placesKept;  // the hatch kept on one place in this many
        bool native, wine, web, small;
    } cases[] = {{2, true, true, true, true}, {3, false, false, true, true}, {5, false, false, false, true}};
    for (const Case& k : cases) {
        Image large = largeFrame(), small = smallFrame();
        clearPlaces(large, [&](int place) { return place % k.placesKept == 0; });
        clearPlaces(small, [&](int place) { return place % k.placesKept == 0; });
        EXPECT_EQ(judge(large, "native").passes(), k.native) << k.placesKept;
        EXPECT_EQ(judge(large, "wine").passes(), k.wine) << k.placesKept;
        EXPECT_EQ(judge(large, "web").passes(), k.web) << k.placesKept;
        EXPECT_EQ(judge(small, "small").passes(), k.small) << k.placesKept;
    }
}

TEST(FrameVerdict, AWrongSizeIsTheFirstCriterion) {
    const verdict::Verdict result = judge(largeFrame(), "native", Label::Shown, 800, 500);
    EXPECT_EQ(result.criterion, "size");
    EXPECT_EQ(result.reason, "the picture is 256x160, expected 800x500");
}

TEST(FrameVerdict, ProfilesByName) {
    for (const char* name : {"native", "small", "wine", "web"}) EXPECT_NE(verdict::findProfile(name), nullptr) << name;
    EXPECT_EQ(verdict::findProfile("Native"), nullptr);
    EXPECT_EQ(verdict::profileNames(), "native|small|wine|web");
}

// An atlas sheet whose Head cells are all inked and different passes; a blank cell, two alike
// cells (boxes for missing glyphs) or a sheet of the wrong size do not.
TEST(FrameVerdict, AtlasHeadsNeedInkAndNoTwoAlike) {
    auto sheet = [] {
        Image image(36, 672);
        for (int glyph = 0; glyph < 56; ++glyph)  // a different diagonal dot pattern in each Head cell
            for (int bit = 0; bit < 6; ++bit)
                if ((glyph + 1) >> bit & 1) image.set(12 + bit * 2, glyph * 12 + bit, 0xFFFFFF);
        return image;
    };
    Image good = sheet();
    EXPECT_EQ(verdict::checkAtlasHeads(good.rgb, 36, 672), "");
    Image blank = sheet();
    for (int x = 12; x < 24; ++x)
        for (int y = 12 * 5; y < 12 * 6; ++y) blank.set(x, y, 0x404040);  // not above 0x40
    EXPECT_EQ(verdict::checkAtlasHeads(blank.rgb, 36, 672), "the Head glyph U+FF6B has no ink");
    Image alike = sheet();
    for (int x = 12; x < 24; ++x)
        for (int y = 0; y < 12; ++y) {
            const std::uint8_t* from = &alike.rgb[(static_cast<std::size_t>(y + 12 * 9) * 36 + x) * 3];
            alike.set(x, y + 12 * 2, static_cast<std::uint32_t>(from[0] << 16 | from[1] << 8 | from[2]));
        }
    EXPECT_EQ(verdict::checkAtlasHeads(alike.rgb, 36, 672), "the Head glyphs U+FF68 and U+FF6F are alike");
    EXPECT_EQ(verdict::checkAtlasHeads(good.rgb, 36, 660), "the sheet is 36x660, not 36x672");
}

// A rain of blue is judged as the green one once its blue and green are swapped; unswapped, or a
// green rain swapped, it has no hatch.
TEST(FrameVerdict, ARainOfAnotherPrimaryIsJudgedSwappedIntoGreen) {
    const verdict::Profile& native = *verdict::findProfile("native");
    const verdict::Facts facts{.scale = 1, .width = 256, .height = 160, .label = Label::Shown};
    Image blue = largeFrame();
    verdict::swapIntoGreen(blue.rgb, 2);  // the green frame made blue
    auto judged = [&](const Image& image) {
        return verdict::judge(verdict::count(image.rgb, image.width, image.height, 1, Renderer::Native), facts, native);
    };
    EXPECT_EQ(judged(blue).criterion, "hatch");
    Image swapped = blue;
    verdict::swapIntoGreen(swapped.rgb, 2);
    EXPECT_TRUE(judged(swapped).passes()) << judged(swapped).reason;
    Image green = largeFrame();
    verdict::swapIntoGreen(green.rgb, 0);
    EXPECT_EQ(judged(green).criterion, "hatch");
}

// Highlights within reach of the disc pass; one out of reach, or none at all, fails.
TEST(FrameVerdict, HighlightsMustLieWithinReachOfTheDisc) {
    Image frame = largeFrame();
    for (int i = 0; i < 60; ++i) frame.set(100 + i % 10, 80 + i / 10, highlight);
    std::string counts;
    EXPECT_EQ(verdict::checkHighlightsWithin(frame.rgb, frame.width, frame.height, 100, 80, 5, 14, counts), "");
    EXPECT_EQ(counts, "60 pale rose pixels, 0 of them out of reach of the disc");
    // Right and below the disc is within a cell's reach; left and above is not.
    frame.set(115, 90, highlight);
    EXPECT_EQ(verdict::checkHighlightsWithin(frame.rgb, frame.width, frame.height, 100, 80, 5, 14, counts), "");
    frame.set(90, 70, highlight);
    EXPECT_NE(verdict::checkHighlightsWithin(frame.rgb, frame.width, frame.height, 100, 80, 5, 14, counts)
                  .find("1 pale rose pixels lie out of reach"),
              std::string::npos);
    Image none = largeFrame();
    EXPECT_NE(verdict::checkHighlightsWithin(none.rgb, none.width, none.height, 100, 80, 5, 14, counts)
                  .find("the highlights are missing"),
              std::string::npos);
}

TEST(FrameVerdict, ANonPngFileIsAnError) {
    const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "verdict-not.png";
    std::ofstream(path) << "not a picture\n";
    std::vector<std::uint8_t> rgb;
    int width = 0, height = 0;
    std::string error;
    EXPECT_FALSE(verdict::readPng(path.string(), rgb, width, height, error));
    EXPECT_NE(error.find("verdict-not.png"), std::string::npos);
    EXPECT_FALSE(verdict::readPng((path.string() + ".missing"), rgb, width, height, error));
}

}  // namespace
