// Internal to the library layer: the headless backend, no window and no sound device, a
// virtual clock and the controls tests steer it with (System.h's headless namespace).
#pragma once

#include <functional>
#include <string>

#include "gamelib/SystemBackend.h"
#include "gamelib/WorkScreen.h"

namespace gamelib::detail {

class HeadlessBackend final : public SystemBackend {
  public:
    int OpenDisplay() override { return 0; }
    int Start(const std::u16string& title, int w, int h, bool windowed) override;
    void End() override;
    bool Show() override { return true; }
    bool Pump(int64_t interval) override;
    void Present(int64_t interval) override;
    void ApplyTitle(const std::u16string&) override {}
    bool ApplySize(int w, int h, bool windowed) override;
    void ApplyCursorVisible(bool) override {}
    bool CursorVisible(bool requested) override { return requested; }
    bool Minimized() override { return c_.minimized; }
    bool Active() override { return c_.active; }
    void Minimize() override { c_.minimized = true; }
    void Restore() override { c_.minimized = false; }
    // A present that runs no message hook: no update step passes.
    bool KeepAlive(int64_t) override {
        ++c_.presents;
        return true;
    }
    void DesktopSize(int* w, int* h) override;
    void UsableArea(int* x, int* y, int* w, int* h) override;
    void WindowPosition(int* x, int* y) override;
    void MoveWindow(int x, int y) override;
    void FrameMargins(int* left, int* top, int* right, int* bottom) override;
    bool DisplayLost() override { return false; }
    void WindowToNominal(int wx, int wy, int* nx, int* ny) override;
    void NominalToWindow(int nx, int ny, int* wx, int* wy) override;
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
        int usableX = 0, usableY = 0, usableW = 0, usableH = 0;  // 0 x 0: the whole desktop
        bool refuseSizes = false;
        // The window as a window system would keep it (only a started one refuses changes).
        bool started = false;
        int nominalW = kWorkScreenWidth, nominalH = kWorkScreenHeight;
        bool windowed = true;
        int windowX = 0, windowY = 0;
        int frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
        int failNextStart = 0;
        int64_t presents = 0;
        int errorBoxes = 0;
        std::u16string lastErrorBox;
    };
    Controls& controls() { return c_; }

  private:
    // Windowed: the nominal size centred on the desktop; full screen: the desktop's origin.
    void Place();
    void OutputSize(int* w, int* h) const;

    Controls c_;
};

HeadlessBackend& TheHeadless();

}  // namespace gamelib::detail
