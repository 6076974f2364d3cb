// Internal to the library layer: the window's picture in memory shared with the X server, shown
// without waiting for the server.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamelib/Compositor.h"

struct SDL_Window;

namespace gamelib::detail {

// A picture of the window's size in the window's own pixel format (0xAARRGGBB words, as the
// compositor's native back buffer has them) that the X server reads straight from shared
// memory. Showing a part sends one request and returns at once: the server says when it has
// read the picture, and only a write into it before then waits for it. Made only where the
// window is on an X display that shares memory with this process and shows 24-bit true colour
// in 32-bit pixels; elsewhere the window presents through SDL.
class X11Framebuffer {
  public:
    X11Framebuffer();
    ~X11Framebuffer();
    X11Framebuffer(const X11Framebuffer&) = delete;
    X11Framebuffer& operator=(const X11Framebuffer&) = delete;

    // A picture of w x h pixels for the window (its contents black); false where none can be
    // had, and the one there was is closed either way.
    bool Open(SDL_Window* window, int w, int h);
    void Close();
    bool IsOpen() const;

    int width() const;
    int height() const;
    int pitch() const;
    uint8_t* pixels() const;

    // Returns once the server has read everything shown so far: at once when it has said so
    // already, which it has unless a write follows a show within a moment.
    void WaitUntilRead();
    // Shows the rectangles of the picture in the window at their own places.
    void Show(const std::vector<Rect>& rects);
    // How many shows had to wait for the server with a round trip, since Open.
    int64_t waits() const;
    // The type of the events by which the server says it read the picture (they matter only in
    // their arrival, which advances how far the server is known to have got); -1 when closed.
    int completionEventType() const;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace gamelib::detail
