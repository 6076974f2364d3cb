// Internal access to the compositor's images for the rest of the library (window, fonts, filters).
//
// Nothing outside src/gamelib includes this. Images live in one table keyed by handle; the
// back buffer is the image under kBackBuffer. Lookups hand out shared pointers so an image
// stays alive while a draw or an upload uses it, even if its handle is released meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamelib/Graphics.h"

namespace gamelib {
namespace detail {

// A premultiplied RGBA8 image, row-major without padding. Pixel bytes are R, G, B, A in
// memory, which is SDL_PIXELFORMAT_RGBA32 and pixman's a8b8g8r8 on little-endian machines.
struct Image {
    int w = 0, h = 0;
    bool withAlpha = true;  // false: every pixel keeps alpha 255
    bool target = false;    // off-screens and the back buffer can be drawn into
    std::vector<Pixel> px;

    Pixel* Row(int y) { return px.data() + size_t(y) * size_t(w); }
    const Pixel* Row(int y) const { return px.data() + size_t(y) * size_t(w); }
};

// The image behind a picture or off-screen handle, or the back buffer for kBackBuffer.
// Null for an unknown handle.
std::shared_ptr<Image> FindImage(int handle);

// Registers a new picture (target = false) or off-screen (target = true) under a fresh handle.
int AddImage(std::shared_ptr<Image> image);

// The back buffer's pixels for the window backend to show (valid until the next resize).
const Pixel* BackBufferPixels(int* w, int* h);

// Converts the back buffer into 32-bit 0xAARRGGBB words (SDL_PIXELFORMAT_ARGB8888) with the
// given pitch in bytes, the format window surfaces and streaming textures usually have.
void ConvertBackBufferToArgb(void* dst, int pitch);

// Blends a row of n premultiplied source pixels onto dst with the current blend mode,
// level and brightness; trans = false treats every source pixel as opaque.
void BlendRowCurrent(Pixel* dst, const Pixel* src, int n, bool trans);

}  // namespace detail
}  // namespace gamelib
