#include "tools/jpeg_writer.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <jpeglib.h>

namespace {

struct Encoder {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

[[noreturn]] void failEncode(j_common_ptr info) { std::longjmp(static_cast<Encoder*>(info->client_data)->failed, 1); }

void encodeRows(Encoder& e, const std::vector<uint8_t>& samples, uint32_t width, uint32_t height,
                const JpegLayout& layout) {
    jpeg_compress_struct& info = e.info;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &e.buffer, &e.size);
    info.image_width = width;
    info.image_height = height;
    using Samples = JpegLayout::Samples;
    info.input_components = layout.samples == Samples::Grey ? 1 : layout.samples == Samples::Rgb ? 3 : 4;
    info.in_color_space = layout.samples == Samples::Grey  ? JCS_GRAYSCALE
                          : layout.samples == Samples::Rgb ? JCS_RGB
                                                           : JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, layout.quality, TRUE);
    if (layout.samples == Samples::Cmyk) {
        jpeg_set_colorspace(&info, JCS_CMYK);
        info.write_Adobe_marker = layout.adobeMarker;
    }
    if (!layout.subsampled)
        for (int i = 0; i < info.num_components; ++i)
            info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
    if (layout.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (!layout.app1.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, layout.app1.data(), static_cast<unsigned>(layout.app1.size()));
    const size_t stride = size_t(width) * size_t(info.input_components);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
}

}  // namespace

std::vector<uint8_t> encodeJpeg(const std::vector<uint8_t>& samples, uint32_t width, uint32_t height,
                                const JpegLayout& layout) {
    const size_t components = layout.samples == JpegLayout::Samples::Grey  ? 1
                              : layout.samples == JpegLayout::Samples::Rgb ? 3
                                                                           : 4;
    if (width == 0 || height == 0 || samples.size() != size_t(width) * height * components) return {};
    auto e = std::make_unique<Encoder>();
    e->info.err = jpeg_std_error(&e->errors);
    e->info.client_data = e.get();
    e->errors.error_exit = failEncode;
    std::vector<uint8_t> file;
    if (!setjmp(e->failed)) {
        encodeRows(*e, samples, width, height, layout);
        file.assign(e->buffer, e->buffer + e->size);
    }
    jpeg_destroy_compress(&e->info);
    std::free(e->buffer);
    return file;
}
