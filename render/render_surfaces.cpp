#include "render/render_surfaces.h"

namespace {

void fillLayerBitmapInfo(RenderSurfaces& surfaces) {
    surfaces.layerBitmapInfo = BITMAPINFO{};
    BITMAPINFOHEADER& header = surfaces.layerBitmapInfo.bmiHeader;
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = surfaces.RenderSize.width;
    header.biHeight = -static_cast<LONG>(surfaces.RenderSize.height);  // negative: rows run from the top down
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
}

void createLayerBitmap(const RenderSurfaces& surfaces, RenderLayer& layer) {
    layer.dib =
        CreateDIBSection(surfaces.windowDc, &surfaces.layerBitmapInfo, DIB_RGB_COLORS, &layer.pixels, nullptr, 0);
    layer.dc = CreateCompatibleDC(surfaces.windowDc);
}

// Anti-aliased edges, pixel centres at half-integer coordinates, anti-aliased text.
void setQuality(GpGraphics* graphics) {
    GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
    GdipSetPixelOffsetMode(graphics, PixelOffsetModeHalf);
    GdipSetTextRenderingHint(graphics, TextRenderingHintAntiAlias);
}

}  // namespace

void createRenderSurfaces(RenderSurfaces& surfaces, HWND window) {
    surfaces.window = window;
    surfaces.windowDc = GetDC(window);
    fillLayerBitmapInfo(surfaces);
    RenderLayer& trail = surfaces.TrailLayer;
    RenderLayer& frame = surfaces.FrameLayer;
    createLayerBitmap(surfaces, trail);
    createLayerBitmap(surfaces, frame);
    trail.previousBitmap = SelectObject(trail.dc, trail.dib);
    frame.previousBitmap = SelectObject(frame.dc, frame.dib);
    GdipCreateFromHDC(trail.dc, &trail.graphics);
    GdipCreateFromHDC(frame.dc, &frame.graphics);
    setQuality(trail.graphics);
    setQuality(frame.graphics);
}

void createLayer(const RenderSurfaces& surfaces, RenderLayer& layer) {
    createLayerBitmap(surfaces, layer);
    layer.previousBitmap = SelectObject(layer.dc, layer.dib);
    layer.graphics = nullptr;
}

void present(const RenderSurfaces& surfaces) {
    StretchBlt(surfaces.windowDc, 0, 0, surfaces.WindowSize.width, surfaces.WindowSize.height, surfaces.FrameLayer.dc,
               0, 0, surfaces.RenderSize.width, surfaces.RenderSize.height, SRCCOPY);
}

void releaseLayer(RenderLayer& layer) {
    if (layer.graphics) GdipDeleteGraphics(layer.graphics);
    SelectObject(layer.dc, layer.previousBitmap);
    DeleteDC(layer.dc);
    DeleteObject(layer.dib);
    layer = RenderLayer{};
}

void releaseWindowDc(RenderSurfaces& surfaces) {
    ReleaseDC(surfaces.window, surfaces.windowDc);
    surfaces.windowDc = nullptr;
}
