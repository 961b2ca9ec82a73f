// Bitmaps decoded from picture files, read through a stream or from a file. The format is told by
// the file's first bytes, never by its name: PNG (gdiplus_png.cpp), JPEG (gdiplus_jpeg.cpp) and
// WebP (gdiplus_webp.cpp).
// Anything else gives a null bitmap and a failure: ValueOverflow for a file or a picture too large
// to be taken (the one failure a caller can tell from a damaged file), another status otherwise.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/picture_decoders.h"
#include "platform/win32/file_system.h"

namespace {

// No picture this program shows comes near this; it keeps a hostile file from being read
// without bound.
constexpr size_t maxFileBytes = size_t(64) << 20;
constexpr uint32_t maxSide = 16384;
constexpr uint64_t maxDecodedBytes = uint64_t(256) << 20;

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Start of image, then the first marker of any JPEG file.
constexpr uint8_t jpegSignature[3] = {0xFF, 0xD8, 0xFF};
// A RIFF container (its four bytes of length between) holding WebP.
constexpr uint8_t riffSignature[4] = {'R', 'I', 'F', 'F'};
constexpr uint8_t webpForm[4] = {'W', 'E', 'B', 'P'};
constexpr size_t webpFormAt = 8;

template <size_t N> bool startsWith(const std::vector<uint8_t>& file, const uint8_t (&signature)[N]) {
    return file.size() >= N && std::memcmp(file.data(), signature, N) == 0;
}

GpStatus decodePicture(const std::vector<uint8_t>& file, GpBitmap** bitmap) {
    if (startsWith(file, pngSignature)) return decodePng(file.data(), file.size(), bitmap);
    if (startsWith(file, jpegSignature)) return decodeJpeg(file.data(), file.size(), bitmap);
    if (startsWith(file, riffSignature) && file.size() >= webpFormAt + sizeof webpForm &&
        std::memcmp(file.data() + webpFormAt, webpForm, sizeof webpForm) == 0)
        return decodeWebp(file.data(), file.size(), bitmap);
    return UnknownImageFormat;
}

// Reads to the end through `read(buffer, size, &got)`, which answers false on an error.
template <typename Read> GpStatus readAll(Read read, std::vector<uint8_t>& bytes) {
    constexpr size_t chunk = 65536;
    for (;;) {
        size_t at = bytes.size();
        if (at > maxFileBytes) return ValueOverflow;
        bytes.resize(at + chunk);
        size_t got = 0;
        bool fine = read(bytes.data() + at, chunk, &got);
        bytes.resize(at + got);
        if (!fine) return Win32Error;
        if (got < chunk) return bytes.size() > maxFileBytes ? ValueOverflow : Ok;
    }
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
    GpStatus status = readFile(posixFileName(filename), file);
    return status == Ok ? decodePicture(file, bitmap) : status;
}
