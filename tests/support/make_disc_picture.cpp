// Writes the tests' disc picture (disc_picture.h) as a PNG or a JPEG file, by the name's ending.
//
//   make-disc-picture FILE.png|FILE.jpg
#include <cstdio>
#include <string>

#include "tests/support/disc_picture.h"

int main(int argc, char** argv) {
    std::string name = argc == 2 ? argv[1] : "";
    bool jpeg = name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    if (!jpeg && !png) {
        std::fputs("usage: make-disc-picture FILE.png|FILE.jpg\n", stderr);
        return 2;
    }
    std::vector<uint8_t> bytes = discPictureFile(jpeg ? "jpeg" : "png");
    FILE* file = std::fopen(name.c_str(), "wb");
    bool written = file && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) std::fprintf(stderr, "make-disc-picture: cannot write %s\n", name.c_str());
    return written ? 0 : 1;
}
