// A plain window on a Wayland compositor for the tests: mid-grey (0x808080), 640 × 400 (floating,
// where the compositor tiles) unless the compositor gives it another size (full screen, say),
// drawn anew at each size. It prints
// "shown WxH" on stdout each time a frame of a new size is committed, and runs until killed or
// closed.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

#include "xdg-shell-client-protocol.h"

namespace {

wl_compositor* compositor = nullptr;
wl_shm* shm = nullptr;
xdg_wm_base* wmBase = nullptr;
int32_t wantedWidth = 640, wantedHeight = 400;
int32_t shownWidth = 0, shownHeight = 0;
bool configured = false, closed = false;

void global(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}
void globalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registryListener{global, globalRemove};

void ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }
const xdg_wm_base_listener wmBaseListener{ping};

void surfaceConfigure(void*, xdg_surface* surface, uint32_t serial) {
    xdg_surface_ack_configure(surface, serial);
    configured = true;
}
const xdg_surface_listener surfaceListener{surfaceConfigure};

void toplevelConfigure(void*, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
    if (width > 0 && height > 0) {
        wantedWidth = width;
        wantedHeight = height;
    }
}
void toplevelClose(void*, xdg_toplevel*) { closed = true; }
const xdg_toplevel_listener toplevelListener = [] {
    xdg_toplevel_listener l{};
    l.configure = toplevelConfigure;
    l.close = toplevelClose;
    return l;
}();

// A grey buffer of the wanted size; it is never drawn again, so it outlives its attachment.
wl_buffer* greyBuffer() {
    const int32_t stride = wantedWidth * 4, bytes = stride * wantedHeight;
    int fd = memfd_create("grey", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) != 0) return nullptr;
    void* pixels = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return nullptr;
    std::memset(pixels, 0x80, size_t(bytes));
    munmap(pixels, size_t(bytes));
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, bytes);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, wantedWidth, wantedHeight, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland-window-host: no compositor\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!compositor || !shm || !wmBase) {
        std::fprintf(stderr, "wayland-window-host: the compositor lacks wl_compositor, wl_shm or xdg_wm_base\n");
        return 1;
    }
    xdg_wm_base_add_listener(wmBase, &wmBaseListener, nullptr);
    wl_surface* surface = wl_compositor_create_surface(compositor);
    xdg_surface* xdgSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
    xdg_surface_add_listener(xdgSurface, &surfaceListener, nullptr);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdgSurface);
    xdg_toplevel_add_listener(toplevel, &toplevelListener, nullptr);
    xdg_toplevel_set_title(toplevel, "grey host");
    xdg_toplevel_set_app_id(toplevel, "wayland-window-host");
    // One size: tiling compositors float it, centred, at that size.
    xdg_toplevel_set_min_size(toplevel, wantedWidth, wantedHeight);
    xdg_toplevel_set_max_size(toplevel, wantedWidth, wantedHeight);
    wl_surface_commit(surface);
    while (!closed && wl_display_dispatch(display) >= 0) {
        if (!configured || (wantedWidth == shownWidth && wantedHeight == shownHeight)) continue;
        wl_buffer* buffer = greyBuffer();
        if (!buffer) return 1;
        wl_surface_attach(surface, buffer, 0, 0);
        wl_surface_damage_buffer(surface, 0, 0, wantedWidth, wantedHeight);
        wl_surface_commit(surface);
        wl_display_flush(display);
        shownWidth = wantedWidth;
        shownHeight = wantedHeight;
        std::printf("shown %dx%d\n", shownWidth, shownHeight);
        std::fflush(stdout);
    }
    return 0;
}
