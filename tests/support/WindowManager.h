// A real window manager (Debian's openbox) on the tests' private X display, for what only a
// desktop's window manager does: full screen on request, frames, focus.
#pragma once

#include <sys/types.h>

#include <string>

#include "support/TestSupport.h"

namespace testsupport {

// Openbox on the display named by DISPLAY, for as long as the object lives.
class WindowManager {
  public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    // Whether it manages the display: it has announced itself on the root window.
    bool ready() const { return ready_; }
    const std::string& problem() const { return problem_; }

  private:
    // Its own home, so that no settings of the machine's user change how it behaves.
    TempDir home_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string problem_;
};

}  // namespace testsupport
