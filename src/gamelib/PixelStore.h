// Internal to the library layer: the memory behind pictures and off-screens, which is never filled
// before it is written.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "gamelib/Graphics.h"

namespace gamelib::detail {

// Memory as calloc hands it out: zero bytes (transparent black pixels), which for a large block
// are the system's fresh pages, not touched until something is drawn there. Sized construction and
// resizing write nothing over them, so a decoded picture or a new screen costs no pass of zeros
// before the pass that fills it, and a screen drawn only in part never touches the rest.
template <typename T>
struct ZeroPageAllocator {
    using value_type = T;

    ZeroPageAllocator() = default;
    template <typename U>
    ZeroPageAllocator(const ZeroPageAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        void* p = std::calloc(n, sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }

    // A value-initialised element is all zero bytes, which calloc's memory already holds.
    template <typename U>
    void construct(U*) noexcept {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U>
    bool operator==(const ZeroPageAllocator<U>&) const noexcept {
        return true;
    }
    template <typename U>
    bool operator!=(const ZeroPageAllocator<U>&) const noexcept {
        return false;
    }
};

// The pixels of an image, row by row.
using PixelStore = std::vector<Pixel, ZeroPageAllocator<Pixel>>;

// Backs every page of the pixels with memory of its own now, their values unchanged, and uses
// each once: the cost of a page's first use is paid here, not wherever drawing first reaches it.
void ReservePages(PixelStore* px);

}  // namespace gamelib::detail
