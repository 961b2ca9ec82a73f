#pragma once
// GDI+ started for a test of the picture decoders, and the live-object report as it stood before:
// a test must leave nothing alive and misuse nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/objects/object_table.h"
#include "platform/win32/com_stream.h"
#include "tools/png_writer.h"

class PictureDecodeTest : public testing::Test {
protected:
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        before = liveObjectReport();
    }
    void TearDown() override {
        LiveObjectReport after = liveObjectReport();
        EXPECT_EQ(after.live, before.live);
        EXPECT_EQ(after.misuse, before.misuse);
        GdiplusShutdown(token);
    }

    // Decodes the bytes through a stream on a global memory block, as the picture layer does.
    GpStatus decode(const std::vector<uint8_t>& bytes, GpBitmap** bitmap) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (!bytes.empty()) std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
        GlobalUnlock(memory);
        IStream* stream = nullptr;
        EXPECT_EQ(CreateStreamOnHGlobal(memory, TRUE, &stream), S_OK);
        GpStatus status = GdipCreateBitmapFromStream(stream, bitmap);
        EXPECT_EQ(stream->Release(), 0u);
        return status;
    }

    // Random damage to the files, in turn, round after round: every result must be a bitmap within
    // the size rule or none, with nothing left alive either way. Returns how many decoded.
    int decodeDamaged(const std::vector<std::vector<uint8_t>>& files, uint32_t seed, int rounds) {
        std::mt19937 random(seed);
        int decoded = 0;
        for (int round = 0; round < rounds; ++round) {
            std::vector<uint8_t> bytes = files[size_t(round) % files.size()];
            int damage = 1 + int(random() % 4);
            for (int i = 0; i < damage; ++i) bytes[random() % bytes.size()] = uint8_t(random());
            if (random() % 3 == 0) bytes.resize(random() % bytes.size());
            GpBitmap* bitmap = nullptr;
            GpStatus status = decode(bytes, &bitmap);
            EXPECT_EQ(status == Ok, bitmap != nullptr) << "round " << round;
            if (!bitmap) continue;
            ++decoded;
            REAL w = 0, h = 0;
            GdipGetImageDimension(bitmap, &w, &h);
            EXPECT_LE(w * h, 16384.0f * 4096.0f) << "round " << round;
            GdipDisposeImage(bitmap);
        }
        return decoded;
    }

    // Six pixels, 3 × 2, of every kind of alpha: for a lossless format to keep as they are.
    static std::vector<RgbaPixel> smallPixels() {
        return {{0xFF, 0x80, 0x00, 0xFF}, {0x12, 0x34, 0x56, 0x80}, {0xFF, 0xFF, 0xFF, 0x00},
                {0x01, 0x02, 0x03, 0x4B}, {0x00, 0x00, 0xFF, 0x4C}, {0x00, 0x00, 0x00, 0xFF}};
    }

    // The bytes of smallPixels decoded: 3 × 2 and each pixel straight ARGB as it was.
    void expectSmallPixels(const std::vector<uint8_t>& bytes) {
        GpBitmap* bitmap = nullptr;
        ASSERT_EQ(decode(bytes, &bitmap), Ok);
        REAL w = 0, h = 0;
        ASSERT_EQ(GdipGetImageDimension(bitmap, &w, &h), Ok);
        EXPECT_EQ(w, 3.0f);
        EXPECT_EQ(h, 2.0f);
        const uint32_t expected[6] = {0xFFFF8000, 0x80123456, 0x00FFFFFF, 0x4B010203, 0x4C0000FF, 0xFF000000};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(argbAt(bitmap, i % 3, i / 3), expected[i]) << "pixel " << i;
        EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
    }

    static uint32_t argbAt(GpBitmap* bitmap, int x, int y) {
        ARGB c = 0xDEADBEEF;
        EXPECT_EQ(GdipBitmapGetPixel(bitmap, x, y, &c), Ok);
        return c;
    }

    ULONG_PTR token = 0;
    LiveObjectReport before;
};
