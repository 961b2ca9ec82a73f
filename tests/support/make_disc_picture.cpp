// Writes the tests' disc picture (disc_picture.h) to FILE: as a PNG, a JPEG or a lossless WebP
// file by the name's ending, or in any of discPictureFile's formats when one is named.
//
//   make-disc-picture FILE.png|FILE.jpg|FILE.webp
//   make-disc-picture FILE FORMAT
#include <cstdio>
#include <string>

#include "tests/support/disc_picture.h"

namespace {

std::string formatOfName(const std::string& name) {
    const struct {
        const char* ending;
        const char* format;
    } endings[] = {{".png", "png"}, {".jpg", "jpeg"}, {".webp", "webp"}};
    for (const auto& e : endings) {
        const std::string ending = e.ending;
        if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            return e.format;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv) {
    std::string name = argc >= 2 ? argv[1] : "";
    std::string format = argc == 3 ? argv[2] : formatOfName(name);
    std::vector<uint8_t> bytes = argc <= 3 && !format.empty() ? discPictureFile(format) : std::vector<uint8_t>{};
    if (bytes.empty()) {
        std::fputs("usage: make-disc-picture FILE.png|FILE.jpg|FILE.webp\n"
                   "       make-disc-picture FILE png|jpeg|jpeg-turned|webp|webp-lossy|webp-animated\n",
                   stderr);
        return 2;
    }
    FILE* file = std::fopen(name.c_str(), "wb");
    bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) std::fprintf(stderr, "make-disc-picture: cannot write %s\n", name.c_str());
    return written ? 0 : 1;
}
