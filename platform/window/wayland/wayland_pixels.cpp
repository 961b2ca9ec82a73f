#include "platform/window/wayland/wayland_pixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<WaylandPixels*>& blocks() {
    static std::vector<WaylandPixels*> instance;
    return instance;
}

void release(WaylandPixels* block) {
    if (block->buffer) wl_buffer_destroy(block->buffer);
    if (block->pool) wl_shm_pool_destroy(block->pool);
    munmap(block->pixels, block->bytes);
    delete block;
}

}  // namespace

WaylandPixels* allocateWaylandPixels(wl_shm* shm, int32_t width, int32_t height) {
    if (!shm || width <= 0 || height <= 0 || int64_t(width) * height * 4 > INT32_MAX) return nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    int fd = memfd_create("deluge-frame", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return nullptr;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes)) == 0) memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    // The compositor may rely on the size staying as it is.
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    auto* block = new WaylandPixels;
    block->pixels = static_cast<uint32_t*>(memory);
    block->width = width;
    block->height = height;
    block->bytes = bytes;
    block->pool = wl_shm_create_pool(shm, fd, int32_t(bytes));
    close(fd);  // the pool holds the memory now
    block->buffer = wl_shm_pool_create_buffer(block->pool, 0, width, height, width * 4, WL_SHM_FORMAT_XRGB8888);
    blocks().push_back(block);
    return block;
}

void freeWaylandPixels(WaylandPixels* block) {
    if (!block) return;
    auto& all = blocks();
    all.erase(std::remove(all.begin(), all.end(), block), all.end());
    release(block);
}

void freeAllWaylandPixels() {
    for (WaylandPixels* block : blocks()) release(block);
    blocks().clear();
}

WaylandPixels* waylandPixelsAt(const void* pixels) {
    for (WaylandPixels* block : blocks())
        if (block->pixels == pixels) return block;
    return nullptr;
}

WaylandPixels* waylandPixelsOf(const void* frame, int32_t width, int32_t height, int32_t stride) {
    for (WaylandPixels* block : blocks())
        if (block->pixels == frame && block->width == width && block->height == height && stride == width)
            return block;
    return nullptr;
}
