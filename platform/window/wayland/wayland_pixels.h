#pragma once
// Pixels that a Wayland compositor reads where they lie: each block of memory a memfd of its own,
// shared with the compositor as a wl_shm pool holding one buffer of 32-bit XRGB pixels, which is
// a DIB section's BGRX byte order. A frame drawn there reaches the screen without a copy.
#include <wayland-client.h>

#include <cstddef>
#include <cstdint>

struct WaylandPixels {
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;  // rows `width` pixels apart
    size_t bytes = 0;
    wl_shm_pool* pool = nullptr;
    wl_buffer* buffer = nullptr;
};

// Memory for width × height pixels, all zero, with its buffer; null when the compositor or the
// system has none to give. Freed by freeWaylandPixels, or all at once by freeAllWaylandPixels.
WaylandPixels* allocateWaylandPixels(wl_shm* shm, int32_t width, int32_t height);
void freeWaylandPixels(WaylandPixels* pixels);
void freeAllWaylandPixels();

// The block whose memory starts at `pixels`; null when none does.
WaylandPixels* waylandPixelsAt(const void* pixels);

// The block that `frame` (rows `stride` pixels apart) is the whole of; null when it is none.
WaylandPixels* waylandPixelsOf(const void* frame, int32_t width, int32_t height, int32_t stride);
