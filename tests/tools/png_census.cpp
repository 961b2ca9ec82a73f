/*
 * Classifies the pixels of a screenshot, checks the glyph cells of an atlas sheet, and decodes the
 * PNG files both work on into packed 3-byte RGB buffers. readPng fills the buffer and its size,
 * and the caller passes them to count or checkAtlasHeads. count visits every pixel once, maps it
 * to frame pixels by dividing by the scale, and adds it to the label, light, hatch and block
 * counters. checkAtlasHeads cuts the middle column of a fixed-size sheet into cells and compares
 * the cells.
 */
#include "tests/tools/png_census.h"

#include <spng.h>

#include <cstdio>
#include <map>
#include <memory>

namespace census {

namespace {

bool isHatch(const std::uint8_t* p, Renderer renderer) {
  if (renderer == Renderer::Wine) return p[0] == 0 && p[2] == 0 && p[1] >= 0x33 && p[1] <= 0x3A;
  return p[0] <= 0x0F && p[2] <= 0x0F && p[1] >= 0x33 && p[1] <= 0x3F;
}

bool isLight(const std::uint8_t* p, Renderer renderer) {
  const std::uint8_t above = renderer == Renderer::Wine ? 0x60 : 0xC0;
  return p[0] > above && p[1] > above && p[2] > above;
}

bool samePixel(const std::uint8_t* a, const std::uint8_t* b) {
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

}  // namespace

Counts count(const std::vector<std::uint8_t>& rgb, int width, int height, int scale, Renderer renderer) {
  Counts c;
  c.width = width;
  c.height = height;
  for (int Y = 0; Y < height; ++Y) {
    for (int X = 0; X < width; ++X) {
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(Y) * width + X) * 3];
      if (scale >= 2) {
        // Y - Y % scale rounds down to the first row of the block. For example, at scale 3 a Y of
        // 47 gives 45, so each pixel is compared with its block's top-left pixel.
        const std::uint8_t* corner =
            &rgb[(static_cast<std::size_t>(Y - Y % scale) * width + (X - X % scale)) * 3];
        if (!samePixel(p, corner)) ++c.uneven;
      }
      // At scale 2, pixel (62, 30) becomes frame pixel (31, 15), which lies outside the label.
      const int x = X / scale, y = Y / scale;
      const bool light = isLight(p, renderer);
      // Pixels inside the label are tallied only as light, and are kept out of the outside,
      // pattern and hatch counts.
      if (x >= 2 && x < 30 && y >= 2 && y < 15) {
        if (light) ++c.lightInLabel;
        continue;
      }
      ++c.outside;
      if (light) ++c.lightOutside;
      // Even rows use x 0, 4, 8 and so on, and odd rows use x 2, 6, 10, so the places form a
      // staggered grid.
      const bool onPattern = (y % 2 == 0 && x % 4 == 0) || (y % 2 == 1 && x % 4 == 2);
      if (onPattern) {
        ++c.patternPlaces;
        if (isHatch(p, renderer)) ++c.hatchOn;
      } else if (isHatch(p, renderer)) {
        ++c.hatchOff;
      }
    }
  }
  return c;
}

std::string checkAtlasHeads(const std::vector<std::uint8_t>& rgb, int width, int height) {
  constexpr int cell = 12, glyphs = 56, first = 0xFF66;
  if (width != 3 * cell || height != glyphs * cell)
    return "the sheet is " + std::to_string(width) + "x" + std::to_string(height) + ", not 36x672";
  std::map<std::string, int> seen;  // each cell's bytes, and the glyph they were first seen in
  char message[96];
  for (int glyph = 0; glyph < glyphs; ++glyph) {
    std::string shape;
    bool ink = false;
    for (int y = glyph * cell; y < (glyph + 1) * cell; ++y) {
      // Reading starts at byte column cell, the Head column. Each row adds 36 bytes, so a shape
      // holds all 432 bytes of its cell.
      const std::uint8_t* row = &rgb[(static_cast<std::size_t>(y) * width + cell) * 3];
      shape.append(reinterpret_cast<const char*>(row), cell * 3);
    }
    for (unsigned char channel : shape) ink = ink || channel > 0x40;
    if (!ink) {
      std::snprintf(message, sizeof message, "the Head glyph U+%04X has no ink", first + glyph);
      return message;
    }
    // When a cell matches an earlier one, emplace does not add it. It returns the earlier glyph's
    // index, which the message then names.
    auto [earlier, added] = seen.emplace(shape, glyph);
    if (!added) {
      std::snprintf(message, sizeof message, "the Head glyphs U+%04X and U+%04X are alike", first + earlier->second,
                    first + glyph);
      return message;
    }
  }
  return "";
}

bool readPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height,
             std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
  spng_ihdr ihdr{};
  std::size_t size = 0;
  // Each step runs only while status is 0, so status keeps the first failure. A null context is
  // reported as SPNG_EMEM.
  int status = ctx ? spng_set_png_file(ctx.get(), file.get()) : SPNG_EMEM;
  if (status == 0) status = spng_get_ihdr(ctx.get(), &ihdr);
  if (status == 0) status = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &size);
  if (status == 0) {
    rgb.resize(size);
    status = spng_decode_image(ctx.get(), rgb.data(), size, SPNG_FMT_RGB8, SPNG_DECODE_TRNS);
  }
  if (status != 0) {
    error = path + ": " + spng_strerror(status);
    return false;
  }
  width = static_cast<int>(ihdr.width);
  height = static_cast<int>(ihdr.height);
  return true;
}

}  // namespace census
