#include "platform/window/wayland/wayland_message_box.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/window/wayland/wayland_display.h"
#include "platform/window/wayland/wayland_pixels.h"
#include "platform/window/wayland/wayland_protocols.h"

namespace {

constexpr int margin = 16, buttonWidth = 84, buttonHeight = 28, buttonGap = 8, boxHeight = 112;
constexpr uint32_t face = 0xF0F0F0, buttonFace = 0xE1E1E1, buttonEdge = 0xADADAD, highlightEdge = 0x0078D7;

struct Box {
    const char* text = "";
    const WaylandBoxButton* buttons = nullptr;
    int count = 0;
    int highlighted = 0;
    int width = 0;
    int chosen = -1;  // the index of the button chosen
    bool configured = false;
    wl_surface* surface = nullptr;
    WaylandPixels* pixels = nullptr;
};

// A 32-bit top-down DIB section of the box's size in a memory DC, with the box's font selected.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HFONT font = nullptr;
    HGDIOBJ oldBitmap = nullptr, oldFont = nullptr;  // selected back before the DC goes
    uint32_t* bits = nullptr;
    int width = 0, height = 0;

    Canvas(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        void* memory = nullptr;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
        bits = static_cast<uint32_t*>(memory);
        oldBitmap = SelectObject(dc, bitmap);
        font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Sans");
        oldFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
    }
    ~Canvas() {
        SelectObject(dc, oldBitmap);
        SelectObject(dc, oldFont);
        DeleteDC(dc);
        DeleteObject(bitmap);
        DeleteObject(font);
    }
    bool ready() const { return bits != nullptr; }

    void fill(int x, int y, int w, int h, uint32_t colour) {
        for (int row = std::max(y, 0); row < std::min(y + h, height); ++row)
            std::fill(bits + row * width + std::max(x, 0), bits + row * width + std::min(x + w, width), colour);
    }
    void frame(int x, int y, int w, int h, int thickness, uint32_t colour) {
        fill(x, y, w, thickness, colour);
        fill(x, y + h - thickness, w, thickness, colour);
        fill(x, y, thickness, h, colour);
        fill(x + w - thickness, y, thickness, h, colour);
    }
    void write(const char* text, int x, int y, COLORREF colour) {
        SetTextColor(dc, colour);
        RECT place{x, y, width, height};
        DrawTextA(dc, text, -1, &place, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
        GdiFlush();
    }
};

// The size of what a text inks, drawn alone on an empty canvas: width × height from its origin.
void inkedSize(const char* text, int* width, int* height) {
    Canvas scratch(640, 48);
    *width = *height = 0;
    if (!scratch.ready()) return;
    scratch.write(text, 0, 0, RGB(255, 255, 255));
    for (int y = 0; y < scratch.height; ++y)
        for (int x = 0; x < scratch.width; ++x)
            if (scratch.bits[y * scratch.width + x] & 0xFFFFFF) {
                *width = std::max(*width, x + 1);
                *height = std::max(*height, y + 1);
            }
}

int buttonLeft(const Box& box, int index) {
    return box.width - margin - (box.count - index) * buttonWidth - (box.count - 1 - index) * buttonGap;
}
int buttonTop() { return boxHeight - margin - buttonHeight; }

void draw(Box& box) {
    Canvas canvas(box.width, boxHeight);
    if (!canvas.ready()) return;
    canvas.fill(0, 0, box.width, boxHeight, face);
    canvas.write(box.text, margin, margin + 4, RGB(0, 0, 0));
    for (int i = 0; i < box.count; ++i) {
        const int x = buttonLeft(box, i), y = buttonTop();
        canvas.fill(x, y, buttonWidth, buttonHeight, buttonFace);
        const bool lit = i == box.highlighted;
        canvas.frame(x, y, buttonWidth, buttonHeight, lit ? 2 : 1, lit ? highlightEdge : buttonEdge);
        int w = 0, h = 0;
        inkedSize(box.buttons[i].label, &w, &h);
        canvas.write(box.buttons[i].label, x + (buttonWidth - w) / 2, y + (buttonHeight - h) / 2, RGB(0, 0, 0));
    }
    std::copy(canvas.bits, canvas.bits + box.width * boxHeight, box.pixels->pixels);
    wl_surface_attach(box.surface, box.pixels->buffer, 0, 0);
    wl_surface_damage_buffer(box.surface, 0, 0, box.width, boxHeight);
    wl_surface_commit(box.surface);
    waylandFlush();
}

void xdgConfigure(void* data, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    static_cast<Box*>(data)->configured = true;
}
const xdg_surface_listener xdgSurfaceListener{xdgConfigure};

void toplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void toplevelClose(void* data, xdg_toplevel*) {
    auto* box = static_cast<Box*>(data);
    box->chosen = box->count - 1;
}
const xdg_toplevel_listener toplevelListener = [] {
    xdg_toplevel_listener l{};
    l.configure = toplevelConfigure;
    l.close = toplevelClose;
    return l;
}();

// The button whose label starts with the letter the key types; -1 for none.
int buttonOfLetter(const Box& box, uint32_t character) {
    if (character >= 0x80 || !std::isalpha(int(character))) return -1;
    for (int i = 0; i < box.count; ++i)
        if (std::tolower(static_cast<unsigned char>(box.buttons[i].label[0])) == std::tolower(int(character))) return i;
    return -1;
}

// Acts on a key; true when the highlight moved.
bool takeKey(Box& box, const WaylandKey& key) {
    switch (key.symbol) {
        case XKB_KEY_Return:
        case XKB_KEY_KP_Enter:
        case XKB_KEY_space: box.chosen = box.highlighted; return false;
        case XKB_KEY_Escape: box.chosen = box.count - 1; return false;
        case XKB_KEY_Tab:
        case XKB_KEY_Right: box.highlighted = (box.highlighted + 1) % box.count; return true;
        case XKB_KEY_ISO_Left_Tab:
        case XKB_KEY_Left: box.highlighted = (box.highlighted + box.count - 1) % box.count; return true;
        default: box.chosen = buttonOfLetter(box, key.character); return false;
    }
}

// The button under a press at (x, y); -1 for none.
int buttonAt(const Box& box, double x, double y) {
    for (int i = 0; i < box.count; ++i)
        if (x >= buttonLeft(box, i) && x < buttonLeft(box, i) + buttonWidth && y >= buttonTop() &&
            y < buttonTop() + buttonHeight)
            return i;
    return -1;
}

}  // namespace

int waylandMessageBox(const char* text, const char* caption, const WaylandBoxButton* buttons, int count,
                      int highlighted) {
    const char* why = nullptr;
    if (count <= 0 || !waylandConnect(&why) || !waylandDisplay().wmBase) return 0;
    WaylandDisplay& w = waylandDisplay();
    Box box;
    box.text = text ? text : "";
    box.buttons = buttons;
    box.count = count;
    box.highlighted = std::clamp(highlighted, 0, count - 1);
    int textWidth = 0, textHeight = 0;
    inkedSize(box.text, &textWidth, &textHeight);
    box.width = std::max(textWidth + 2 * margin, count * buttonWidth + (count - 1) * buttonGap + 2 * margin);
    box.width = std::max(box.width, 280);
    box.pixels = allocateWaylandPixels(w.shm, box.width, boxHeight);
    if (!box.pixels) return 0;
    box.surface = wl_compositor_create_surface(w.compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(w.wmBase, box.surface);
    xdg_surface_add_listener(xdgSurface, &xdgSurfaceListener, &box);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, &box);
    xdg_toplevel_set_title(toplevel, caption ? caption : "");
    xdg_toplevel_set_app_id(toplevel, DELUGE_WINDOW_CLASS);
    // One size: tiling compositors float it, centred.
    xdg_toplevel_set_min_size(toplevel, box.width, boxHeight);
    xdg_toplevel_set_max_size(toplevel, box.width, boxHeight);
    wl_surface_commit(box.surface);
    waylandFlush();

    WaylandInput& in = w.input;
    uint32_t buttonsSeen = in.buttonsPressed;
    in.keys.clear();
    bool drawn = false;
    while (box.chosen < 0) {
        waylandDispatch(-1);
        if (!box.configured) continue;
        bool redraw = !drawn;
        for (const WaylandKey& key : in.keys)
            if (box.chosen < 0) redraw |= takeKey(box, key);
        in.keys.clear();
        if (in.buttonsPressed != buttonsSeen) {
            buttonsSeen = in.buttonsPressed;
            if (in.pressSurface == box.surface && box.chosen < 0) box.chosen = buttonAt(box, in.pressX, in.pressY);
        }
        if (redraw && box.chosen < 0) draw(box);
        drawn = true;
    }
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(xdgSurface);
    wl_surface_destroy(box.surface);
    freeWaylandPixels(box.pixels);
    if (in.pointerFocus == box.surface) in.pointerFocus = nullptr;
    if (in.keyboardFocus == box.surface) in.keyboardFocus = nullptr;
    in.pressSurface = nullptr;
    wl_display_roundtrip(w.display);
    return buttons[box.chosen].id;
}
