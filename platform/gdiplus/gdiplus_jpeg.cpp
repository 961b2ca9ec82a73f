// JPEG files decoded with libjpeg-turbo: baseline and progressive, greyscale, colour and CMYK, as
// opaque straight ARGB. As GDI+ does, the decode leaves the EXIF orientation to the caller: the
// pixels come as they are stored. Damaged scan data, which libjpeg would report as a warning and
// fill in with grey, gives no bitmap.
#include <csetjmp>
#include <cstdio>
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
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return InvalidParameter;
    }
    if (!pictureSizeAllowed(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return OutOfMemory;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Grey and colour come out as blue, green, red and an opaque fourth byte: an ARGB word.
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    Image* image = newPictureBitmap(info.image_width, info.image_height, &d.made);
    if (!image) {
        jpeg_destroy_decompress(&info);
        return OutOfMemory;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 4 || info.output_width != info.image_width ||
        info.output_height != info.image_height)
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
