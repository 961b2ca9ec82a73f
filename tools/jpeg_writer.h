#pragma once
// Writes JPEG files through libjpeg-turbo, for the tests and the fuzzers' seeds: every layout a
// picture may come in (greyscale, colour, CMYK with and without Adobe's inverted inks; baseline or
// progressive), with an optional APP1 segment such as EXIF.
#include <cstdint>
#include <vector>

struct JpegLayout {
    enum class Samples { Grey, Rgb, Cmyk } samples = Samples::Rgb;
    bool progressive = false;
    // CMYK only: the Adobe marker, which says the inks are stored inverted (255 is no ink).
    bool adobeMarker = false;
    int quality = 100;
    // Colour only: every component at full resolution, so that flat areas keep their colour.
    bool subsampled = false;
    std::vector<uint8_t> app1;  // the segment's bytes after its length; none when empty
};

// The JPEG bytes of a width × height image whose rows (from the top) hold 1, 3 or 4 samples a
// pixel as the layout says: grey; red, green, blue; or cyan, magenta, yellow, black as stored.
// Empty when libjpeg refuses. The same input always gives the same bytes.
std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& samples, uint32_t width, uint32_t height,
                                const JpegLayout& layout);
