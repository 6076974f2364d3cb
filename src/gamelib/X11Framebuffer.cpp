// The window's picture in X shared memory: made, shown a rectangle at a time, and written only
// once the server has read it.
#include "gamelib/X11Framebuffer.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "gamelib/X11Desktop.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace gamelib::detail {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Framebuffer::Parts {
    SDL_Window* window = nullptr;
    Display* display = nullptr;
    Window xwindow = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    // The request that showed the picture last; the server has read the picture once it has
    // answered that far. 0 when nothing shown waits to be read.
    unsigned long lastShown = 0;
    int64_t waits = 0;
    int completionType = -1;
};

namespace {

bool LittleEndian() {
    const uint16_t one = 1;
    uint8_t first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

}  // namespace

X11Framebuffer::X11Framebuffer() = default;

X11Framebuffer::~X11Framebuffer() {
    Close();
}

bool X11Framebuffer::Open(SDL_Window* window, int w, int h) {
    Close();
    void* display = nullptr;
    unsigned long xwindow = 0;
    if (w <= 0 || h <= 0 || X11DisplayLost() || !X11Handles(window, &display, &xwindow))
        return false;
    auto p = std::make_unique<Parts>();
    p->window = window;
    p->display = static_cast<Display*>(display);
    p->xwindow = Window(xwindow);
    Display* d = p->display;
    if (!XShmQueryExtension(d)) return false;
    p->completionType = XShmGetEventBase(d) + ShmCompletion;
    // The window's own visual: red, green and blue in the low three bytes of a 32-bit pixel,
    // the words the compositor makes on this machine. A direct-colour visual (a virtual
    // display's default) passes them through its colour map, as it does SDL's own pictures.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, p->xwindow, &attributes) || !attributes.visual) return false;
    const Visual* v = attributes.visual;
    if ((v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xFF0000 ||
        v->green_mask != 0xFF00 || v->blue_mask != 0xFF ||
        (attributes.depth != 24 && attributes.depth != 32))
        return false;
    p->image = XShmCreateImage(d, attributes.visual, unsigned(attributes.depth), ZPixmap, nullptr,
                               &p->shm, unsigned(w), unsigned(h));
    if (!p->image) return false;
    parts_ = std::move(p);  // from here on Close undoes what was done
    XImage* image = parts_->image;
    if (image->bits_per_pixel != 32 ||
        image->byte_order != (LittleEndian() ? LSBFirst : MSBFirst)) {
        Close();
        return false;
    }
    const size_t bytes = size_t(image->bytes_per_line) * size_t(h);
    parts_->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (parts_->shm.shmid < 0) {
        Close();
        return false;
    }
    void* memory = shmat(parts_->shm.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(parts_->shm.shmid, IPC_RMID, nullptr);
        parts_->shm.shmid = -1;
        Close();
        return false;
    }
    parts_->shm.shmaddr = image->data = static_cast<char*>(memory);
    parts_->shm.readOnly = False;
    // A server on another machine cannot attach the memory: it answers with an error.
    Parts* q = parts_.get();
    const bool attached = X11RequestsSucceed(window, [q] { XShmAttach(q->display, &q->shm); });
    // The segment goes away once both sides let go of it, however the game ends.
    shmctl(parts_->shm.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(parts_->shm.shmaddr);
        parts_->shm.shmaddr = nullptr;
        image->data = nullptr;
        Close();
        return false;
    }
    // A new segment is all zero bytes: black.
    parts_->gc = XCreateGC(d, parts_->xwindow, 0, nullptr);
    return true;
}

void X11Framebuffer::Close() {
    if (!parts_) return;
    Parts& p = *parts_;
    const bool lost = X11DisplayLost();
    if (p.shm.shmaddr) {
        // Nothing more goes to a lost server; the memory is this process's own either way.
        if (!lost) {
            XShmDetach(p.display, &p.shm);
            XFlush(p.display);
        }
        shmdt(p.shm.shmaddr);
    }
    // On a lost display Xlib sends nothing more (the connection is marked broken, or breaks at
    // once on its cut socket); the record of the GC is this process's memory and goes either way.
    if (p.gc) XFreeGC(p.display, p.gc);
    if (p.image) {
        // The picture's memory went above: only the image's own record is freed.
        p.image->data = nullptr;
        XDestroyImage(p.image);
    }
    parts_.reset();
}

bool X11Framebuffer::IsOpen() const {
    return parts_ != nullptr;
}

int X11Framebuffer::width() const {
    return parts_ ? parts_->image->width : 0;
}

int X11Framebuffer::height() const {
    return parts_ ? parts_->image->height : 0;
}

int X11Framebuffer::pitch() const {
    return parts_ ? parts_->image->bytes_per_line : 0;
}

uint8_t* X11Framebuffer::pixels() const {
    return parts_ ? reinterpret_cast<uint8_t*>(parts_->image->data) : nullptr;
}

void X11Framebuffer::WaitUntilRead() {
    if (!parts_ || parts_->lastShown == 0) return;
    Parts& p = *parts_;
    if (X11DisplayLost()) {
        p.lastShown = 0;
        return;
    }
    // The server's note that it read the picture comes as an event; any answer read from the
    // connection tells how far the server got, so take what has arrived without blocking.
    if (LastKnownRequestProcessed(p.display) < p.lastShown)
        XEventsQueued(p.display, QueuedAfterReading);
    if (LastKnownRequestProcessed(p.display) < p.lastShown) {
        // Not read yet (the write came right after the show): wait for the server.
        XSync(p.display, False);
        ++p.waits;
    }
    p.lastShown = 0;
}

void X11Framebuffer::Show(const std::vector<Rect>& rects) {
    if (!parts_ || rects.empty() || X11DisplayLost()) return;
    Parts& p = *parts_;
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        if (r.Empty()) continue;
        // Requests are served in order: the last one's answer says every one was read.
        const bool last = i + 1 == rects.size();
        if (last) p.lastShown = NextRequest(p.display);
        XShmPutImage(p.display, p.xwindow, p.gc, p.image, r.x0, r.y0, r.x0, r.y0,
                     unsigned(r.x1 - r.x0), unsigned(r.y1 - r.y0), last ? True : False);
    }
    XFlush(p.display);
}

int64_t X11Framebuffer::waits() const {
    return parts_ ? parts_->waits : 0;
}

int X11Framebuffer::completionEventType() const {
    return parts_ ? parts_->completionType : -1;
}

#else

struct X11Framebuffer::Parts {};
X11Framebuffer::X11Framebuffer() = default;
X11Framebuffer::~X11Framebuffer() = default;
bool X11Framebuffer::Open(SDL_Window*, int, int) {
    return false;
}
void X11Framebuffer::Close() {}
bool X11Framebuffer::IsOpen() const {
    return false;
}
int X11Framebuffer::width() const {
    return 0;
}
int X11Framebuffer::height() const {
    return 0;
}
int X11Framebuffer::pitch() const {
    return 0;
}
uint8_t* X11Framebuffer::pixels() const {
    return nullptr;
}
void X11Framebuffer::WaitUntilRead() {}
void X11Framebuffer::Show(const std::vector<Rect>&) {}
int64_t X11Framebuffer::waits() const {
    return 0;
}
int X11Framebuffer::completionEventType() const {
    return -1;
}

#endif

}  // namespace gamelib::detail
