#include "tests/tools/png_census.h"

#include <gtest/gtest.h>
#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

using census::Hatch;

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
  const census::Counts c = census::count(rgb, width, height, 2, Hatch::Native);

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
    EXPECT_EQ(census::count(pixel.rgb, 1, 1, 1, Hatch::Native).hatchOn, k.native ? 1 : 0)
        << int(k.r) << "," << int(k.g) << "," << int(k.b);
    EXPECT_EQ(census::count(pixel.rgb, 1, 1, 1, Hatch::Wine).hatchOn, k.wine ? 1 : 0)
        << int(k.r) << "," << int(k.g) << "," << int(k.b);
  }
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
