#pragma once
// A top-down 32-bit DIB section selected into its own memory device context, as the demo makes
// its layers; with `withGraphics`, a GDI+ graphics context on it (GDI+ must be running).
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"

struct TestLayer {
    int width, height;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
    GpGraphics* graphics = nullptr;

    TestLayer(int w, int h, bool withGraphics = false) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        memory = static_cast<uint32_t*>(bits);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
        if (withGraphics) GdipCreateFromHDC(dc, &graphics);
    }
    ~TestLayer() {
        if (graphics) GdipDeleteGraphics(graphics);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    TestLayer(const TestLayer&) = delete;
    TestLayer& operator=(const TestLayer&) = delete;

    // The memory, with every drawing call made so far finished in it, as a program must ask for it.
    uint32_t* pixels() const {
        GdiFlush();
        return memory;
    }
    uint32_t& at(int x, int y) const { return pixels()[x + y * width]; }

private:
    uint32_t* memory = nullptr;
};
