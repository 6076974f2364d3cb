// Internal to the library layer: the headless backend, no window and no sound device, a
// virtual clock and the controls tests steer it with (System.h's headless namespace).
#pragma once

#include <functional>
#include <string>

#include "gamelib/SystemBackend.h"

namespace gamelib::detail {

class HeadlessBackend final : public SystemBackend {
  public:
    int Start(const std::u16string& title, int w, int h, bool windowed) override;
    void End() override;
    void Show() override {}
    bool Pump(int64_t interval) override;
    void Present(int64_t interval) override;
    void ApplyTitle(const std::u16string&) override {}
    void ApplySize(int, int, bool) override {}
    void ApplyCursorVisible(bool) override {}
    bool CursorVisible(bool requested) override { return requested; }
    bool Minimized() override { return c_.minimized; }
    bool Active() override { return c_.active; }
    void Minimize() override { c_.minimized = true; }
    void Restore() override { c_.minimized = false; }
    // A present that runs no message hook: no update step passes.
    void KeepAlive(int64_t) override { ++c_.presents; }
    void DesktopSize(int* w, int* h) override;
    int GraphicsApiLevel() override { return c_.apiLevel; }
    void ShowErrorBox(const std::u16string& caption, const std::u16string& text) override;
    int64_t NowMicros() override { return c_.clock; }

    // Everything a test can steer, put back by End().
    struct Controls {
        int64_t clock = 1000000;
        bool clockManual = false;  // the first SetClock or AdvanceClock takes the clock over
        bool active = true;
        bool minimized = false;
        int apiLevel = 3;
        std::function<bool()> hook;
        int desktopW = 1920;
        int desktopH = 1080;
        int failNextStart = 0;
        int64_t presents = 0;
        int errorBoxes = 0;
        std::u16string lastErrorBox;
    };
    Controls& controls() { return c_; }

  private:
    Controls c_;
};

HeadlessBackend& TheHeadless();

}  // namespace gamelib::detail
