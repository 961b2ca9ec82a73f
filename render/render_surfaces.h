#pragma once
// The three off-screen layers, the window's device context and the presentation of a frame.
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "render/render_sizes.h"

// One off-screen layer: a top-down 32-bit DIB section of RenderSize, its memory device context
// and, for TrailLayer and FrameLayer, a GDI+ graphics context on that device context.
struct RenderLayer {
    HBITMAP dib;
    void* pixels;
    HDC dc;
    HGDIOBJ previousBitmap;
    GpGraphics* graphics;
};

// The layers and what they are shown on: the two sizes, the window and its device context.
struct RenderSurfaces {
    LayerSize RenderSize{};
    ScreenSize WindowSize{};
    HWND window = nullptr;  // the window whose device context windowDc is
    HDC windowDc = nullptr;
    BITMAPINFO layerBitmapInfo{};  // the header the three layers share
    RenderLayer TrailLayer{};
    RenderLayer FrameLayer{};
    RenderLayer PictureLayer{};
};

// The window's device context, TrailLayer and FrameLayer with their graphics contexts, at the
// RenderSize already set.
void createRenderSurfaces(RenderSurfaces& surfaces, HWND window);

// A layer of the surfaces' RenderSize without a graphics context (PictureLayer); needs
// createRenderSurfaces done.
void createLayer(const RenderSurfaces& surfaces, RenderLayer& layer);

// Stretches FrameLayer onto the window at WindowSize.
void present(const RenderSurfaces& surfaces);

void releaseLayer(RenderLayer& layer);
void releaseWindowDc(RenderSurfaces& surfaces);
