#pragma once
// Writes WebP files through libwebp, for the tests and the fuzzers' seeds: a still picture, lossless
// (every pixel kept exactly, under transparent ones too) or lossy, and an animation of frames.
#include <cstdint>
#include <vector>

#include "tools/png_writer.h"

// The WebP bytes of a width × height picture, rows from the top; empty when libwebp refuses. The
// same input always gives the same bytes.
std::vector<uint8_t> encodeWebp(const std::vector<RgbaPixel>& pixels, uint32_t width, uint32_t height,
                                bool lossless);

// An animated WebP of the frames, each width × height and shown for 100 ms, lossless.
std::vector<uint8_t> encodeAnimatedWebp(const std::vector<std::vector<RgbaPixel>>& frames, uint32_t width,
                                        uint32_t height);
