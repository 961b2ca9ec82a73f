// The fast pixel kernels against their per-pixel twins, bit for bit, over random inputs and
// positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <type_traits>
#include <vector>

#include "platform/gdi/blit_kernels.h"
#include "platform/gdiplus/fill_kernels.h"
#include "platform/gdiplus/image_kernels.h"

#if DELUGE_HAS_SSE2
#include <emmintrin.h>
#endif

namespace {

// A kernel's version for an instruction set, or null where this build has none.
#if DELUGE_HAS_SSE2
#define SSE2_VERSION(kernel) kernel##Sse2
#else
#define SSE2_VERSION(kernel) nullptr
#endif
#if DELUGE_HAS_AVX2
#define AVX2_VERSION(kernel) kernel##Avx2
#else
#define AVX2_VERSION(kernel) nullptr
#endif
#if DELUGE_HAS_AVX512
#define AVX512_VERSION(kernel) kernel##Avx512
#else
#define AVX512_VERSION(kernel) nullptr
#endif

// Every version of a kernel that this processor runs, by name: the dispatched one, and each
// vector version on its own.
template <typename Kernel>
std::vector<std::pair<const char*, Kernel>> versions(Kernel dispatched, std::type_identity_t<Kernel> sse2,
                                                     std::type_identity_t<Kernel> avx2,
                                                     std::type_identity_t<Kernel> avx512 = nullptr) {
    std::vector<std::pair<const char*, Kernel>> kernels{{"dispatched", dispatched}};
    if (sse2) kernels.push_back({"SSE2", sse2});
    if (avx2 && processorVectorLevel() >= VectorLevel::Avx2) kernels.push_back({"AVX2", avx2});
    if (avx512 && processorVectorLevel() >= VectorLevel::Avx512) kernels.push_back({"AVX-512", avx512});
    return kernels;
}
#define VERSIONS_OF(kernel) versions(kernel, SSE2_VERSION(kernel), AVX2_VERSION(kernel))
#define VERSIONS_WITH_AVX512_OF(kernel) \
    versions(kernel, SSE2_VERSION(kernel), AVX2_VERSION(kernel), AVX512_VERSION(kernel))

using RowKernel = void (*)(uint32_t*, const uint32_t*, int32_t);

// Blocks of every width, wider than a vector step and narrower, with transparent runs; each block
// is exactly as large as the area reads, so that a read past it shows under the sanitizers.
TEST(ImageKernels, BlendBlockMatchesItsPlainTwin) {
    std::mt19937 random(7);
    auto byte = [&] { return uint32_t(random() & 0xFF); };
    for (int trial = 0; trial < 2000; ++trial) {
        int32_t columns = 1 + int32_t(random() % 40), rows = 1 + int32_t(random() % 40);
        int32_t stride = columns + 1 + int32_t(random() % 3);
        std::vector<uint32_t> block(size_t(rows) * size_t(stride) + size_t(columns) + 1);
        for (uint32_t& texel : block) {
            uint32_t straight = byte() | byte() << 8 | byte() << 16 | (trial % 3 ? byte() : 0xFF) << 24;
            texel = random() % 4 ? premultiply(straight) : 0;
        }
        if (trial % 5 == 0)  // a transparent band across the block, as around a glyph's strokes
            std::fill(block.begin(), block.begin() + std::min<ptrdiff_t>(block.size(), 3 * stride), 0u);
        Surface fast{nullptr, columns + 3, rows + 3, columns + 3};
        std::vector<uint32_t> fastPixels(size_t(fast.width) * fast.height), plainPixels;
        for (uint32_t& p : fastPixels) p = premultiply(byte() | byte() << 8 | byte() << 16 | byte() << 24);
        plainPixels = fastPixels;
        Surface plain = fast;
        plain.pixels = plainPixels.data();
        PixelRect area{1, 2, 1 + columns, 2 + rows};
        uint32_t wx = trial % 7 == 0 ? 255 : random() % 256, wy = trial % 11 == 0 ? 0 : random() % 256;
        blendBlockPlain(plain, area, block.data(), stride, wx, wy);
        for (auto [name, kernel] : VERSIONS_OF(blendBlock)) {
            std::vector<uint32_t> pixels = fastPixels;
            fast.pixels = pixels.data();
            kernel(fast, area, block.data(), stride, wx, wy);
            ASSERT_EQ(pixels, plainPixels) << name << ", trial " << trial << " weights " << wx << "," << wy;
        }
    }
}

// Random brush phases (opaque, transparent and partial alphas) over random rows and spans.
TEST(FillKernels, BlendPhasesMatchesItsPlainTwin) {
    std::mt19937 random(11);
    auto byte = [&] { return uint32_t(random() & 0xFF); };
    for (int trial = 0; trial < 2000; ++trial) {
        BlendTerms phase[8];
        for (BlendTerms& terms : phase) {
            uint32_t alpha = trial % 5 == 0 ? 255 : trial % 7 == 0 ? 0 : byte();
            terms = blendTermsOf(byte() | byte() << 8 | byte() << 16, alpha);
        }
        std::vector<uint32_t> fast(48);
        for (uint32_t& p : fast) p = byte() | byte() << 8 | byte() << 16 | byte() << 24;
        std::vector<uint32_t> plain = fast;
        auto from = int32_t(random() % 40);
        auto to = from + int32_t(random() % (49 - from));
        blendPhasesPlain(plain.data(), from, to, phase);
        for (auto [name, kernel] : VERSIONS_WITH_AVX512_OF(blendPhases)) {
            std::vector<uint32_t> pixels = fast;
            kernel(pixels.data(), from, to, phase);
            ASSERT_EQ(pixels, plain) << name << ", trial " << trial << " span " << from << ".." << to;
        }
    }
}

// Random rows at every start alignment and length, the tails included; the streaming copy and the
// doubling are checked with a guard word on each side, since their streaming stores take the
// row's alignment into account.
TEST(BlitKernels, RowKernelsMatchTheirPlainTwins) {
    std::mt19937 random(13);
    struct Twin {
        const char* name;
        RowKernel plain;
        std::vector<std::pair<const char*, RowKernel>> kernels;
    };
    const Twin twins[] = {
        {"orRow", orRowPlain, VERSIONS_WITH_AVX512_OF(orRow)},
        {"streamRow", streamRowPlain, versions<RowKernel>(streamRow, SSE2_VERSION(streamRow), nullptr)},
        {"rgbaRow", rgbaRowPlain, VERSIONS_WITH_AVX512_OF(rgbaRow)},
        {"doublePixels", doublePixelsPlain, versions<RowKernel>(doublePixels, SSE2_VERSION(doublePixels), nullptr)}};
    for (const Twin& twin : twins)
        for (int trial = 0; trial < 2000; ++trial) {
            auto count = int32_t(random() % 70);
            auto offset = int32_t(random() % 8);  // words past a 32-byte boundary
            std::vector<uint32_t> source(size_t(count) + 8);
            for (uint32_t& p : source) p = uint32_t(random());
            alignas(32) uint32_t start[2 * 80 + 16];
            for (uint32_t& p : start) p = uint32_t(random());
            std::vector<uint32_t> plain(start, start + std::size(start));
            twin.plain(plain.data() + 1 + offset, source.data() + offset % 3, count);
            for (auto [name, kernel] : twin.kernels) {
                alignas(32) uint32_t dest[std::size(start)];
                std::copy(std::begin(start), std::end(start), dest);
                kernel(dest + 1 + offset, source.data() + offset % 3, count);
#if DELUGE_HAS_SSE2
                _mm_sfence();
#endif
                ASSERT_EQ(std::vector<uint32_t>(dest, dest + std::size(dest)), plain)
                    << twin.name << " " << name << ", trial " << trial << " count " << count << " offset " << offset;
            }
        }
}

}  // namespace
