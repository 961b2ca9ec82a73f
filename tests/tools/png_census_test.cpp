#include "tests/tools/png_census.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using census::Renderer;

struct Image {
  int width, height;
  std::vector<std::uint8_t> rgb;
  Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
  void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = r, p[1] = g, p[2] = b;
  }
  // One frame pixel at scale 2: its 2x2 block.
  void setBlock(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) set(2 * x + dx, 2 * y + dy, r, g, b);
  }
};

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

// A doubled 32 x 16 frame through a PNG file: light in the label and outside it, the hatch on
// its places and one pixel off them, and one pixel that breaks its 2x2 block.
TEST(PngCensus, CountsADoubledFrameReadFromAPngFile) {
  Image frame(64, 32);
  frame.setBlock(3, 3, 0xFF, 0xFF, 0xFF);     // in the label
  frame.setBlock(4, 2, 0xC1, 0xC1, 0xC1);     // in the label
  frame.setBlock(31, 15, 0xFF, 0xFF, 0xFF);   // outside: a head
  frame.setBlock(30, 2, 0xC0, 0xFF, 0xFF);    // not light: red at 0xC0
  frame.setBlock(0, 0, 0x00, 0x35, 0x00);     // pattern place, even row
  frame.setBlock(2, 1, 0x09, 0x3F, 0x09);     // pattern place, odd row
  frame.setBlock(4, 4, 0x00, 0x38, 0x00);     // label rectangle: neither hatch nor place
  frame.setBlock(1, 0, 0x00, 0x35, 0x00);     // off the pattern
  frame.set(21, 21, 0x01, 0x00, 0x00);        // breaks the block of frame pixel (10, 10)

  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(census::readPng(writePng(frame, "census-frame.png").string(), rgb, width, height, error)) << error;
  const census::Counts c = census::count(rgb, width, height, 2, Renderer::Native);

  // The label's rectangle x 2..29, y 2..14 holds 28 x 13 frame pixels of the 32 x 16.
  const long outside = (32 * 16 - 28 * 13) * 4;
  EXPECT_EQ(c.width, 64);
  EXPECT_EQ(c.height, 32);
  EXPECT_EQ(c.lightInLabel, 2 * 4);
  EXPECT_EQ(c.lightOutside, 1 * 4);
  EXPECT_EQ(c.outside, outside);
  EXPECT_EQ(c.hatchOn, 2 * 4);
  EXPECT_EQ(c.hatchOff, 1 * 4);
  EXPECT_EQ(c.uneven, 1);
  // The pattern's places outside the label, each a 2x2 block.
  long places = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      if (!(x >= 2 && x < 30 && y >= 2 && y < 15) && ((y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2)))
        places += 4;
  EXPECT_EQ(c.patternPlaces, places);
}

// At scale 3 each frame pixel is a 3x3 block: a pixel unlike its block's top-left one is uneven,
// wherever in the block it lies, and the hatch's places are counted in frame pixels.
TEST(PngCensus, TripledFrameBlocks) {
  Image frame(96, 48);
  for (int dy = 0; dy < 3; ++dy)
    for (int dx = 0; dx < 3; ++dx) frame.set(3 * 4 + dx, 3 * 0 + dy, 0x00, 0x35, 0x00);  // place (4, 0)
  frame.set(3 * 20 + 2, 3 * 15 + 1, 0xFF, 0xFF, 0xFF);  // breaks the block of (20, 15)
  frame.set(3 * 21 + 1, 3 * 15 + 2, 0x00, 0x35, 0x00);  // breaks (21, 15); a hatch pixel off the pattern
  const census::Counts c = census::count(frame.rgb, 96, 48, 3, Renderer::Native);
  EXPECT_EQ(c.uneven, 2);
  EXPECT_EQ(c.hatchOn, 9);
  EXPECT_EQ(c.hatchOff, 1);
}

// Which colours count as the hatch, natively and under Wine (one pixel on a pattern place).
TEST(PngCensus, HatchColours) {
  struct Case {
    std::uint8_t r, g, b;
    bool native, wine;
  } cases[] = {
      {0x00, 0x35, 0x00, true, true},    // the hatch over black
      {0x00, 0x3A, 0x00, true, true},
      {0x00, 0x3B, 0x00, true, false},   // over itself, frame after frame
      {0x09, 0x3F, 0x09, true, false},   // OR-ed with a trail at its floor
      {0x0F, 0x33, 0x0F, true, false},
      {0x10, 0x35, 0x00, false, false},  // too much red
      {0x00, 0x32, 0x00, false, false},  // too dark
      {0x00, 0x40, 0x00, false, false},  // too light
  };
  for (const Case& k : cases) {
    Image pixel(1, 1);
    pixel.set(0, 0, k.r, k.g, k.b);
    EXPECT_EQ(census::count(pixel.rgb, 1, 1, 1, Renderer::Native).hatchOn, k.native ? 1 : 0)
        << int(k.r) << "," << int(k.g) << "," << int(k.b);
    EXPECT_EQ(census::count(pixel.rgb, 1, 1, 1, Renderer::Wine).hatchOn, k.wine ? 1 : 0)
        << int(k.r) << "," << int(k.g) << "," << int(k.b);
  }
}

// Light is all channels above 0xC0 natively, above 0x60 under Wine (one pixel outside the label).
TEST(PngCensus, LightByRenderer) {
  struct Case {
    std::uint8_t level;
    bool native, wine;
  } cases[] = {{0xFF, true, true}, {0xC1, true, true}, {0xC0, false, true}, {0x61, false, true}, {0x60, false, false}};
  for (const Case& k : cases) {
    Image pixel(1, 1);
    pixel.set(0, 0, k.level, k.level, k.level);
    EXPECT_EQ(census::count(pixel.rgb, 1, 1, 1, Renderer::Native).lightOutside, k.native ? 1 : 0) << int(k.level);
    EXPECT_EQ(census::count(pixel.rgb, 1, 1, 1, Renderer::Wine).lightOutside, k.wine ? 1 : 0) << int(k.level);
  }
}

// An atlas sheet whose Head cells are all inked and different passes; a blank cell, two alike
// cells (boxes for missing glyphs) or a sheet of the wrong size do not.
TEST(PngCensus, AtlasHeadsNeedInkAndNoTwoAlike) {
  auto sheet = [] {
    Image image(36, 672);
    for (int glyph = 0; glyph < 56; ++glyph)  // a different diagonal dot pattern in each Head cell
      for (int bit = 0; bit < 6; ++bit)
        if ((glyph + 1) >> bit & 1) image.set(12 + bit * 2, glyph * 12 + bit, 0xFF, 0xFF, 0xFF);
    return image;
  };
  Image good = sheet();
  EXPECT_EQ(census::checkAtlasHeads(good.rgb, 36, 672), "");
  Image blank = sheet();
  for (int x = 12; x < 24; ++x)
    for (int y = 12 * 5; y < 12 * 6; ++y) blank.set(x, y, 0x40, 0x40, 0x40);  // not above 0x40
  EXPECT_EQ(census::checkAtlasHeads(blank.rgb, 36, 672), "the Head glyph U+FF6B has no ink");
  Image alike = sheet();
  for (int x = 12; x < 24; ++x)
    for (int y = 0; y < 12; ++y) {
      const std::uint8_t* from = &alike.rgb[(static_cast<std::size_t>(y + 12 * 9) * 36 + x) * 3];
      alike.set(x, y + 12 * 2, from[0], from[1], from[2]);
    }
  EXPECT_EQ(census::checkAtlasHeads(alike.rgb, 36, 672), "the Head glyphs U+FF68 and U+FF6F are alike");
  EXPECT_EQ(census::checkAtlasHeads(good.rgb, 36, 660), "the sheet is 36x660, not 36x672");
}

TEST(PngCensus, ANonPngFileIsAnError) {
  const std::filesystem::path path = std::filesystem::path(testing::TempDir()) / "census-not.png";
  std::ofstream(path) << "not a picture\n";
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  std::string error;
  EXPECT_FALSE(census::readPng(path.string(), rgb, width, height, error));
  EXPECT_NE(error.find("census-not.png"), std::string::npos);
  EXPECT_FALSE(census::readPng((path.string() + ".missing"), rgb, width, height, error));
}

}  // namespace
