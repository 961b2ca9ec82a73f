#pragma once
// The picture the tests show through the rain: a light disc on black, 400 × 200, and a light bar
// along its left edge that filling an 800 × 500 layer cuts away (the layer's proportions keep the
// picture's middle 320 columns). Filled into such a layer, the disc is centred with a radius of
// 150 and nothing else is light.
#include <cstdint>
#include <string>
#include <vector>

struct DiscPicture {
    static constexpr uint32_t width = 400, height = 200;
    static constexpr double centreX = 200, centreY = 100, radius = 60;
    static constexpr uint32_t barWidth = 30;  // the bar: columns 0 to 29, every row
    static constexpr uint8_t light = 0xE0;    // the grey of the disc and the bar
    // Filled into an 800 × 500 layer.
    static constexpr double layerCentreX = 400, layerCentreY = 250, layerRadius = 150;
};

// The picture as a PNG file ("png"), a JPEG file ("jpeg"), a JPEG file stored turned a quarter to
// the left whose EXIF orientation (6) says to turn it right ("jpeg-turned"), a lossless or lossy
// WebP file ("webp", "webp-lossy"), or an animated WebP file of two frames, the second without the
// bar ("webp-animated"); opaque. Empty when it cannot be made.
std::vector<uint8_t> discPictureFile(const std::string& format);
