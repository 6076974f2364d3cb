// Owning handles for the library's pictures, off-screens, sounds, music streams and fonts, and the
// borrowed views that the drawing, sound and font calls take.
//
// The library speaks in int handles. Code above it keeps every handle in one of these types, so
// each is released exactly once, by its owner, and "none" is always the empty handle (kNoHandle
// inside). A shared handle (SharedPicture and the like) is null or holds a live handle, never an
// empty one.
#pragma once

#include <memory>
#include <utility>

#include "gamelib/System.h"

namespace gamelib {

constexpr int kBackBuffer = -2;  // the window's back buffer as a draw target
constexpr int kNoHandle = -1;    // failure, and the empty handle

// What a handle names. Each kind is a type of its own, so that a sound is never drawn as a
// picture nor an off-screen released as a font.
enum class HandleKind { Picture, Screen, Sound, SoundStream, Font };

// Owns one library handle and releases it when it ends. Move-only.
template <HandleKind Kind>
class UniqueHandle {
  public:
    UniqueHandle() noexcept = default;
    // Takes over a handle the library just made; a failed make (kNoHandle, 0) stays empty.
    explicit UniqueHandle(int handle) noexcept : handle_(Owned(handle)) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    // The library handle for the library's calls; kNoHandle when empty.
    int get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != kNoHandle; }

    // Releases the handle held and takes over another (none by default).
    void reset(int handle = kNoHandle) noexcept {
        const int old = handle_;
        handle_ = Owned(handle);
        if (old != kNoHandle && old != handle_) ReleaseHandle(old);
    }
    // Gives the handle up without releasing it; the caller owns it from now on.
    [[nodiscard]] int release() noexcept { return std::exchange(handle_, kNoHandle); }

  private:
    static int Owned(int handle) noexcept {
        return handle == 0 || handle == kNoHandle || handle == kBackBuffer ? kNoHandle : handle;
    }

    int handle_ = kNoHandle;
};

using PictureHandle = UniqueHandle<HandleKind::Picture>;  // a picture loaded or made from pixels
using ScreenHandle = UniqueHandle<HandleKind::Screen>;    // an off-screen, which can be drawn into
using SoundHandle = UniqueHandle<HandleKind::Sound>;      // a sound decoded into memory
using SoundStreamHandle = UniqueHandle<HandleKind::SoundStream>;  // a sound decoded as it plays
using FontHandle = UniqueHandle<HandleKind::Font>;

// One handle held by several owners (a cache and the scenes that use its entry); the last owner
// to let go releases it.
template <HandleKind Kind>
using SharedHandle = std::shared_ptr<const UniqueHandle<Kind>>;
using SharedPicture = SharedHandle<HandleKind::Picture>;
using SharedScreen = SharedHandle<HandleKind::Screen>;
using SharedSound = SharedHandle<HandleKind::Sound>;
using SharedFont = SharedHandle<HandleKind::Font>;

// Shares an owned handle; an empty one gives null.
template <HandleKind Kind>
SharedHandle<Kind> Share(UniqueHandle<Kind>&& handle) {
    if (!handle) return nullptr;
    return std::make_shared<const UniqueHandle<Kind>>(std::move(handle));
}

namespace detail {
template <HandleKind Kind>
int RawOf(const SharedHandle<Kind>& handle) noexcept {
    return handle ? handle->get() : kNoHandle;
}
}  // namespace detail

// ---- Borrowed views ---------------------------------------------------------------------
// What the library's calls take besides plain ints: a view names a handle someone else owns
// and never releases it. Views are for arguments and locals; whatever keeps a handle keeps
// its owner.

// An off-screen: a draw target, or the destination of a filter.
class ScreenRef {
  public:
    ScreenRef() noexcept = default;
    explicit ScreenRef(int handle) noexcept : handle_(handle) {}
    ScreenRef(const ScreenHandle& screen) noexcept : handle_(screen.get()) {}
    ScreenRef(const SharedScreen& screen) noexcept : handle_(detail::RawOf(screen)) {}

    int get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != kNoHandle; }
    // Two views are equal when they name the same handle.
    bool operator==(ScreenRef other) const noexcept { return handle_ == other.handle_; }
    bool operator!=(ScreenRef other) const noexcept { return handle_ != other.handle_; }

  private:
    int handle_ = kNoHandle;
};

// Anything drawable: a picture or an off-screen.
class PictureRef {
  public:
    PictureRef() noexcept = default;
    explicit PictureRef(int handle) noexcept : handle_(handle) {}
    PictureRef(const PictureHandle& picture) noexcept : handle_(picture.get()) {}
    PictureRef(const SharedPicture& picture) noexcept : handle_(detail::RawOf(picture)) {}
    PictureRef(const ScreenHandle& screen) noexcept : handle_(screen.get()) {}
    PictureRef(const SharedScreen& screen) noexcept : handle_(detail::RawOf(screen)) {}
    PictureRef(ScreenRef screen) noexcept : handle_(screen.get()) {}

    int get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != kNoHandle; }
    // Two views are equal when they name the same handle.
    bool operator==(PictureRef other) const noexcept { return handle_ == other.handle_; }
    bool operator!=(PictureRef other) const noexcept { return handle_ != other.handle_; }

  private:
    int handle_ = kNoHandle;
};

// A sound, decoded into memory or streamed.
class SoundRef {
  public:
    SoundRef() noexcept = default;
    explicit SoundRef(int handle) noexcept : handle_(handle) {}
    SoundRef(const SoundHandle& sound) noexcept : handle_(sound.get()) {}
    SoundRef(const SharedSound& sound) noexcept : handle_(detail::RawOf(sound)) {}
    SoundRef(const SoundStreamHandle& stream) noexcept : handle_(stream.get()) {}

    int get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != kNoHandle; }
    // Two views are equal when they name the same handle.
    bool operator==(SoundRef other) const noexcept { return handle_ == other.handle_; }
    bool operator!=(SoundRef other) const noexcept { return handle_ != other.handle_; }

  private:
    int handle_ = kNoHandle;
};

class FontRef {
  public:
    FontRef() noexcept = default;
    explicit FontRef(int handle) noexcept : handle_(handle) {}
    FontRef(const FontHandle& font) noexcept : handle_(font.get()) {}
    FontRef(const SharedFont& font) noexcept : handle_(detail::RawOf(font)) {}

    int get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != kNoHandle; }
    // Two views are equal when they name the same handle.
    bool operator==(FontRef other) const noexcept { return handle_ == other.handle_; }
    bool operator!=(FontRef other) const noexcept { return handle_ != other.handle_; }

  private:
    int handle_ = kNoHandle;
};

}  // namespace gamelib
