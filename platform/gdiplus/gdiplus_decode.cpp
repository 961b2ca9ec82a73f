// Bitmaps decoded from picture files, read through a stream or from a file. The format is told by
// the file's first bytes, never by its name: PNG (gdiplus_png.cpp) and JPEG (gdiplus_jpeg.cpp).
// Anything else, or a file too large to be a picture, gives a null bitmap and a failure.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/picture_decoders.h"

namespace {

// No picture this program shows comes near this; it keeps a hostile file from being read
// without bound.
constexpr size_t maxFileBytes = size_t(64) << 20;
constexpr uint32_t maxSide = 16384;
constexpr uint64_t maxDecodedBytes = uint64_t(256) << 20;

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Start of image, then the first marker of any JPEG file.
constexpr uint8_t jpegSignature[3] = {0xFF, 0xD8, 0xFF};

template <size_t N> bool startsWith(const std::vector<uint8_t>& file, const uint8_t (&signature)[N]) {
    return file.size() >= N && std::memcmp(file.data(), signature, N) == 0;
}

GpStatus decodePicture(const std::vector<uint8_t>& file, GpBitmap** bitmap) {
    if (startsWith(file, pngSignature)) return decodePng(file.data(), file.size(), bitmap);
    if (startsWith(file, jpegSignature)) return decodeJpeg(file.data(), file.size(), bitmap);
    return UnknownImageFormat;
}

// Reads to the end through `read(buffer, size, &got)`, which answers false on an error.
template <typename Read> GpStatus readAll(Read read, std::vector<uint8_t>& bytes) {
    constexpr size_t chunk = 65536;
    for (;;) {
        size_t at = bytes.size();
        if (at > maxFileBytes) return OutOfMemory;
        bytes.resize(at + chunk);
        size_t got = 0;
        bool fine = read(bytes.data() + at, chunk, &got);
        bytes.resize(at + got);
        if (!fine) return Win32Error;
        if (got < chunk) return bytes.size() > maxFileBytes ? OutOfMemory : Ok;
    }
}

// UTF-16 (surrogate pairs joined) as UTF-8, as file names are on this system.
std::string utf8FileName(const WCHAR* name) {
    std::string out;
    for (; *name; ++name) {
        uint32_t c = *name;
        if (c >= 0xD800 && c < 0xDC00 && name[1] >= 0xDC00 && name[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*++name - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The whole of a regular file: a folder, a device or a pipe is not a picture file.
GpStatus readFile(const std::string& name, std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) return FileNotFound;
    struct stat status {};
    GpStatus result = Win32Error;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode))
        result = readAll(
            [file](uint8_t* buffer, size_t size, size_t* got) {
                *got = std::fread(buffer, 1, size, file);
                return !std::ferror(file);
            },
            bytes);
    std::fclose(file);
    return result;
}

}  // namespace

bool pictureSizeAllowed(uint32_t width, uint32_t height) {
    return width >= 1 && height >= 1 && width <= maxSide && height <= maxSide &&
           uint64_t(width) * height * 4 <= maxDecodedBytes;
}

Image* newPictureBitmap(uint32_t width, uint32_t height, GpBitmap** bitmap) {
    *bitmap = nullptr;
    if (!pictureSizeAllowed(width, height)) return nullptr;
    if (GdipCreateBitmapFromScan0(INT(width), INT(height), 0, PixelFormat32bppARGB, nullptr, bitmap) != Ok)
        return nullptr;
    return static_cast<Image*>(lookupObject(handleOf(*bitmap), ObjectKind::Image, "a picture decoder"));
}

GpStatus WINGDIPAPI GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!gdiplusReady("GdipCreateBitmapFromStream")) return GdiplusNotInitialized;
    if (!stream) return InvalidParameter;
    std::vector<uint8_t> file;
    GpStatus status = readAll(
        [stream](uint8_t* buffer, size_t size, size_t* got) {
            ULONG read = 0;
            HRESULT result = stream->Read(buffer, ULONG(size), &read);
            *got = read;
            return result == S_OK || result == S_FALSE;
        },
        file);
    return status == Ok ? decodePicture(file, bitmap) : status;
}

GpStatus WINGDIPAPI GdipCreateBitmapFromFile(const WCHAR* filename, GpBitmap** bitmap) {
    if (!bitmap) return InvalidParameter;
    *bitmap = nullptr;
    if (!gdiplusReady("GdipCreateBitmapFromFile")) return GdiplusNotInitialized;
    if (!filename || !*filename) return InvalidParameter;
    std::vector<uint8_t> file;
    GpStatus status = readFile(utf8FileName(filename), file);
    return status == Ok ? decodePicture(file, bitmap) : status;
}
