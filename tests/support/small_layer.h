#pragma once
// A zeroed 16 × 8 layer as the demo makes them (a top-down DIB section in a memory device
// context) with a GDI+ graphics context on it, GDI+ started for the test's length.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/test_layer.h"

class SmallLayer : public testing::Test {
protected:
    static constexpr int width = 16, height = 8;
    void SetUp() override {
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
        layer.emplace(width, height, true);
        ASSERT_NE(layer->graphics, nullptr);
        dc = layer->dc;
        graphics = layer->graphics;
    }
    void TearDown() override {
        layer.reset();
        GdiplusShutdown(token);
    }
    uint32_t* pixels() const { return layer->pixels(); }
    uint32_t at(int x, int y) const { return layer->at(x, y); }

    ULONG_PTR token = 0;
    std::optional<TestLayer> layer;
    HDC dc = nullptr;
    GpGraphics* graphics = nullptr;
};
