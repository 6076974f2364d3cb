// A private Xvfb server for the tests that need a real X display.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// Starts Xvfb on a display of its own with one screen of the given size and points DISPLAY at
// it (SDL_VIDEODRIVER unset) for as long as the object lives; both are restored afterwards.
class VirtualDisplay {
  public:
    explicit VirtualDisplay(const std::string& screen = "1280x720x24");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return ready_; }
    // ":N"
    const std::string& name() const { return name_; }

  private:
    std::string name_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string oldDisplay_, oldDriver_;
};

}  // namespace testsupport
