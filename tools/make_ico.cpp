// deluge_make_ico: packs the icon's PNG files into one Windows icon file (.ico) for the Windows
// build's resource. Sizes below 256 are stored as 32-bit bitmaps with their transparency mask,
// which every Windows reads; the 256 × 256 image stays PNG, as Windows Vista and later read it.
//
//   deluge_make_ico OUT.ico PNG...
#include <spng.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> png;   // the file as read
    std::vector<uint8_t> rgba;  // decoded, top row first
};

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

bool readPng(const char* path, Image* image) {
    std::ifstream in(path, std::ios::binary);
    image->png.assign(std::istreambuf_iterator<char>(in), {});
    if (image->png.empty()) return false;
    spng_ctx* context = spng_ctx_new(0);
    if (!context) return false;
    spng_ihdr header{};
    size_t size = 0;
    bool ok = spng_set_png_buffer(context, image->png.data(), image->png.size()) == 0 &&
              spng_get_ihdr(context, &header) == 0 && header.width >= 1 && header.width <= 256 && header.height >= 1 &&
              header.height <= 256 && spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        image->rgba.resize(size);
        ok = spng_decode_image(context, image->rgba.data(), size, SPNG_FMT_RGBA8, 0) == 0;
        image->width = header.width;
        image->height = header.height;
    }
    spng_ctx_free(context);
    return ok;
}

// BITMAPINFOHEADER with the height doubled (colour and mask), BGRA rows bottom-up, then the
// AND mask (a set bit is transparent), rows padded to 32 bits.
std::vector<uint8_t> bitmapEntry(const Image& image) {
    std::vector<uint8_t> out;
    uint32_t w = image.width, h = image.height, maskRow = (w + 31) / 32 * 4;
    put32(out, 40);
    put32(out, w);
    put32(out, 2 * h);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, w * h * 4 + maskRow * h);
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (uint32_t row = h; row-- > 0;)
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = &image.rgba[(row * w + x) * 4];
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    for (uint32_t row = h; row-- > 0;) {
        std::vector<uint8_t> bits(maskRow, 0);
        for (uint32_t x = 0; x < w; ++x)
            if (image.rgba[(row * w + x) * 4 + 3] == 0) bits[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: deluge_make_ico OUT.ico PNG...\n");
        return 2;
    }
    std::vector<Image> images(size_t(argc - 2));
    std::vector<std::vector<uint8_t>> entries;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!readPng(argv[i + 2], &images[i])) {
            std::fprintf(stderr, "deluge_make_ico: %s is no PNG of 1 to 256 pixels a side\n", argv[i + 2]);
            return 1;
        }
        entries.push_back(images[i].width == 256 ? images[i].png : bitmapEntry(images[i]));
    }
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, 1);  // an icon
    put16(out, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(uint8_t(images[i].width & 0xFF));  // 0 stands for 256
        out.push_back(uint8_t(images[i].height & 0xFF));
        out.push_back(0);  // no palette
        out.push_back(0);
        put16(out, 1);
        put16(out, 32);
        put32(out, uint32_t(entries[i].size()));
        put32(out, offset);
        offset += uint32_t(entries[i].size());
    }
    for (const std::vector<uint8_t>& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    if (!file) {
        std::fprintf(stderr, "deluge_make_ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
