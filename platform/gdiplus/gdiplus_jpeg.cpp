// JPEG files decoded with libjpeg-turbo: baseline and progressive, greyscale, colour and CMYK, as
// opaque straight ARGB. As GDI+ does, the decode leaves the EXIF orientation to the caller: the
// pixels come as they are stored, and the orientation is the image's property
// (gdiplus_orientation.cpp). Damaged scan data, which libjpeg would report as a warning and
// fill in with grey, gives no bitmap.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/gdiplus/picture_decoders.h"

namespace {

// A progressive file has about ten scans; thousands of tiny ones would only burn time, each
// going over the whole picture again.
constexpr int maxScans = 100;

// libjpeg reports errors through a callback that must not return: it jumps back to the decode,
// past libjpeg's own C frames. Nothing between holds a C++ object with a destructor.
struct JpegDecoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
    GpBitmap* made = nullptr;  // disposed of when the decode fails
};

[[noreturn]] void failDecode(j_common_ptr info) {
    std::longjmp(static_cast<JpegDecoder*>(info->client_data)->failed, 1);
}

// Warnings that mean damaged or missing scan data end the decode; the others (stray bytes between
// markers, unknown JFIF or Adobe versions, a broken colour profile) leave the pixels whole.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;  // trace messages
    switch (info->err->msg_code) {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC: return;
    default: failDecode(info);
    }
}

void onProgress(j_common_ptr info) {
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > maxScans) failDecode(info);
}

// The orientation (1 to 8) that an EXIF segment's first directory gives, or 0. Every read is
// checked against the segment's end: the segment is the file's, and the file may be hostile.
uint16_t exifOrientation(const uint8_t* segment, size_t size) {
    static constexpr uint8_t exifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (size < sizeof exifHeader + 8 || std::memcmp(segment, exifHeader, sizeof exifHeader) != 0) return 0;
    const uint8_t* tiff = segment + sizeof exifHeader;
    const size_t length = size - sizeof exifHeader;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 0;
    auto u16 = [&](size_t at) {
        return uint16_t(little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1]);
    };
    auto u32 = [&](size_t at) {
        return little ? uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16 : uint32_t(u16(at)) << 16 | u16(at + 2);
    };
    if (u16(2) != 42) return 0;
    size_t directory = u32(4);
    if (directory > length - 2) return 0;
    size_t entries = u16(directory);
    for (size_t i = 0; i < entries; ++i) {
        size_t entry = directory + 2 + 12 * i;
        if (entry > length - 12) return 0;
        if (u16(entry) == PropertyTagOrientation && u16(entry + 2) == PropertyTagTypeShort && u32(entry + 4) == 1) {
            uint16_t orientation = u16(entry + 8);
            return orientation >= 1 && orientation <= 8 ? orientation : 0;
        }
    }
    return 0;
}

// A row of CMYK samples, in place, as opaque ARGB. Files from Adobe's programs store the inks
// inverted (0 is full ink), as the Adobe marker tells; others store them plainly.
void cmykToArgb(uint32_t* row, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x) {
        const auto* ink = reinterpret_cast<const uint8_t*>(row + x);
        uint32_t c = ink[0], m = ink[1], y = ink[2], k = ink[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        row[x] = 0xFF000000u | div255(c * k) << 16 | div255(m * k) << 8 | div255(y * k);
    }
}

// The decode proper; any failure inside libjpeg jumps back to decodeJpeg.
GpStatus decodeRows(JpegDecoder& d, const uint8_t* file, size_t size, GpBitmap** bitmap) {
    jpeg_decompress_struct& info = d.info;
    jpeg_create_decompress(&info);
    d.progress.progress_monitor = onProgress;
    info.progress = &d.progress;
    jpeg_mem_src(&info, file, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);  // EXIF
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return InvalidParameter;
    }
    if (!pictureSizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return ValueOverflow;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Grey and colour come out as blue, green, red and an opaque fourth byte: an ARGB word.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    Image* image = newPictureBitmap(info.image_width, info.image_height, &d.made);
    if (!image) {
        jpeg_destroy_decompress(&info);
        return OutOfMemory;
    }
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker && !image->orientation; marker = marker->next)
        image->orientation = exifOrientation(marker->data, marker->data_length);
    jpeg_start_decompress(&info);
    if (info.output_components != 4 || info.output_width != info.image_width || info.output_height != info.image_height)
        failDecode(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        uint32_t* row = image->surface.row(int32_t(info.output_scanline));
        JSAMPROW rows[1] = {reinterpret_cast<JSAMPROW>(row)};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) failDecode(reinterpret_cast<j_common_ptr>(&info));
        if (cmyk) cmykToArgb(row, info.output_width, info.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    *bitmap = d.made;
    d.made = nullptr;
    return Ok;
}

}  // namespace

GpStatus decodeJpeg(const uint8_t* file, size_t size, GpBitmap** bitmap) {
    *bitmap = nullptr;
    // On the heap, so that what the decode changed in it is still there after the jump back.
    auto d = std::make_unique<JpegDecoder>();
    d->info.err = jpeg_std_error(&d->errors);
    d->info.client_data = d.get();
    d->errors.error_exit = failDecode;
    d->errors.emit_message = onMessage;
    d->errors.output_message = [](j_common_ptr) {};  // nothing on stderr
    if (setjmp(d->failed)) {
        jpeg_destroy_decompress(&d->info);
        if (d->made) GdipDisposeImage(d->made);
        return InvalidParameter;
    }
    return decodeRows(*d, file, size, bitmap);
}
