// A log of the ADV screen's layer draws, so the drawing order can be checked without pixels.
#pragma once

#include <string>
#include <vector>

namespace halvenne {

// While a log is attached, every ADV layer notes its name as it draws; detached (the normal
// state) a note costs one pointer test.
class ADVDrawRecorder {
  public:
    static void Attach(std::vector<std::string>* log) { log_ = log; }
    static void Detach() { log_ = nullptr; }
    static void Note(const char* what) {
        if (log_) log_->emplace_back(what);
    }

  private:
    static std::vector<std::string>* log_;
};

}  // namespace halvenne
