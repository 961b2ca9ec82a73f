/*
 * Sets up, draws and tears down the frame-rate label on one device context. createFpsLabel selects
 * its font and sets the colour and transparent background there, and drawFpsLabel relies on that
 * state. releaseFpsLabel must run on the same context, since it puts back the font the context
 * held before.
 */
#include "render/fps_label.h"

namespace {
constexpr COLORREF labelColor = 0x00F8F8F8;
constexpr RECT labelPlace{2, 2, 30, 15};
}  // namespace

void createFpsLabel(FpsLabel& label, HDC frameDc) {
    label.labelFont = CreateFontA(12, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Times New Roman");
    label.previousFont = SelectObject(frameDc, label.labelFont);
    SetTextColor(frameDc, labelColor);
    SetBkMode(frameDc, TRANSPARENT);
    label.labelRect = labelPlace;
}

void drawFpsLabel(const FpsLabel& label, HDC frameDc, const char* text) {
    RECT rect = label.labelRect;  // DrawTextA may write the rectangle it is given
    DrawTextA(frameDc, text, -1, &rect, DT_SINGLELINE);
}

void releaseFpsLabel(FpsLabel& label, HDC frameDc) {
    SelectObject(frameDc, label.previousFont);
    DeleteObject(label.labelFont);
    // Resetting to empty handles leaves the struct holding nothing that points at the deleted
    // font.
    label = FpsLabel{};
}
