// The headless backend: a virtual clock that moves one step per message round unless a test
// holds it, injected window states and counted presents and error boxes.
#include "gamelib/HeadlessBackend.h"

#include <cmath>

#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Letterbox.h"
#include "gamelib/System.h"

namespace gamelib {
namespace detail {

// A function-local static, so every caller shares one backend built on first use; End() puts its
// controls back rather than replacing the object.
HeadlessBackend& TheHeadless() {
    static HeadlessBackend backend;
    return backend;
}

SystemBackend& TheHeadlessBackend() {
    return TheHeadless();
}

int HeadlessBackend::Start(const std::u16string&, int w, int h, bool windowed) {
    // The pending failure is read and cleared first, so one FailNextStart fails exactly one Start,
    // and a failed Start leaves size, mode and the started flag untouched.
    const int err = c_.failNextStart;
    c_.failNextStart = kErrNone;
    if (err != kErrNone) return err;
    c_.nominalW = w;
    c_.nominalH = h;
    c_.windowed = windowed;
    Place();
    c_.started = true;
    return kErrNone;
}

bool HeadlessBackend::ApplySize(int w, int h, bool windowed) {
    // Refusal counts only after a successful Start, so sizes applied before it are always taken.
    if (c_.started && c_.refuseSizes) return false;
    // A window that keeps its size stays where it is, as the window backend's does.
    const bool moved = !windowed || !c_.windowed || w != c_.nominalW || h != c_.nominalH;
    c_.nominalW = w;
    c_.nominalH = h;
    c_.windowed = windowed;
    if (moved) Place();
    return true;
}

void HeadlessBackend::Place() {
    if (c_.windowed) {
        // Example: a 1920x1080 desktop and a 640x480 window give (640, 300); a window larger than
        // the desktop gets a negative origin.
        c_.windowX = (c_.desktopW - c_.nominalW) / 2;
        c_.windowY = (c_.desktopH - c_.nominalH) / 2;
    } else {
        c_.windowX = c_.windowY = 0;
    }
}

void HeadlessBackend::OutputSize(int* w, int* h) const {
    *w = c_.windowed ? c_.nominalW : c_.desktopW;
    *h = c_.windowed ? c_.nominalH : c_.desktopH;
}

void HeadlessBackend::End() {
    // A fresh Controls restores the clock to its starting value, hands it back to Pump, drops the
    // hook and zeroes the present and error-box counters.
    c_ = Controls{};
    // A pad re-scan without a window opened SDL's pads; they end with the run.
    ReleaseSystemPads();
}

bool HeadlessBackend::Pump(int64_t interval) {
    // The clock moves before the hook runs, so a hook reads the time of the round it belongs to;
    // with no hook the round always continues.
    if (!c_.clockManual) c_.clock += interval;
    return !c_.hook || c_.hook();
}

void HeadlessBackend::Present(int64_t) {
    ++c_.presents;
}

void HeadlessBackend::DesktopSize(int* w, int* h) {
    *w = c_.desktopW;
    *h = c_.desktopH;
}

void HeadlessBackend::UsableArea(int* x, int* y, int* w, int* h) {
    // A zero or negative usable width or height means no area was set, so the whole desktop is
    // reported from the origin.
    if (c_.usableW <= 0 || c_.usableH <= 0) {
        *x = *y = 0;
        *w = c_.desktopW;
        *h = c_.desktopH;
        return;
    }
    *x = c_.usableX;
    *y = c_.usableY;
    *w = c_.usableW;
    *h = c_.usableH;
}

void HeadlessBackend::WindowPosition(int* x, int* y) {
    *x = c_.windowX;
    *y = c_.windowY;
}

void HeadlessBackend::MoveWindow(int x, int y) {
    // In full screen Place pins the window to the origin, so moves are ignored there.
    if (!c_.windowed) return;
    c_.windowX = x;
    c_.windowY = y;
}

void HeadlessBackend::FrameMargins(int* left, int* top, int* right, int* bottom) {
    // Full screen has no decorations.
    const bool framed = c_.windowed;
    *left = framed ? c_.frameLeft : 0;
    *top = framed ? c_.frameTop : 0;
    *right = framed ? c_.frameRight : 0;
    *bottom = framed ? c_.frameBottom : 0;
}

void HeadlessBackend::WindowToNominal(int wx, int wy, int* nx, int* ny) {
    // The output is the nominal size when windowed and the desktop in full screen; the letterbox
    // fit of the nominal picture into that output does the mapping.
    int ow = 0, oh = 0;
    OutputSize(&ow, &oh);
    OutputToNominal(FitLetterbox(ow, oh, c_.nominalW, c_.nominalH), c_.nominalW, c_.nominalH, wx,
                    wy, nx, ny);
}

void HeadlessBackend::NominalToWindow(int nx, int ny, int* wx, int* wy) {
    int ow = 0, oh = 0;
    OutputSize(&ow, &oh);
    double ox = 0, oy = 0;
    NominalToOutput(FitLetterbox(ow, oh, c_.nominalW, c_.nominalH), c_.nominalW, c_.nominalH, nx,
                    ny, &ox, &oy);
    *wx = int(std::floor(ox));
    *wy = int(std::floor(oy));
}

void HeadlessBackend::ShowErrorBox(const std::u16string&, const std::u16string& text) {
    // The caption is dropped; tests read only the count and the last text.
    ++c_.errorBoxes;
    c_.lastErrorBox = text;
}

}  // namespace detail

namespace headless {
namespace {
detail::HeadlessBackend::Controls& controls() {
    return detail::TheHeadless().controls();
}
}  // namespace

void SetClock(int64_t micros) {
    // Both clock setters mark the clock manual, so from here on Pump no longer advances it.
    controls().clock = micros;
    controls().clockManual = true;
}
void AdvanceClock(int64_t micros) {
    // Example: from the starting 1000000, AdvanceClock(16667) gives 1016667, and later rounds
    // leave it there.
    controls().clock += micros;
    controls().clockManual = true;
}
void SetActive(bool active) {
    controls().active = active;
}
void SetMinimized(bool minimized) {
    controls().minimized = minimized;
}
void RequestClose() {
    // The request goes through the library's close path, not the controls, so End() does not clear
    // it here.
    detail::RaiseCloseRequest();
}
void SetGraphicsApiLevel(int level) {
    controls().apiLevel = level;
}
void SetMessageHook(std::function<bool()> hook) {
    controls().hook = std::move(hook);
}
void SetDesktopSize(int w, int h) {
    // The window is not re-placed now; a new desktop size takes effect at the next Start or at an
    // ApplySize that moves the window.
    controls().desktopW = w;
    controls().desktopH = h;
}
void SetDesktopUsableArea(int x, int y, int w, int h) {
    controls().usableX = x;
    controls().usableY = y;
    controls().usableW = w;
    controls().usableH = h;
}
void SetWindowFrameMargins(int left, int top, int right, int bottom) {
    controls().frameLeft = left;
    controls().frameTop = top;
    controls().frameRight = right;
    controls().frameBottom = bottom;
}
void RefuseWindowChanges(bool refuse) {
    controls().refuseSizes = refuse;
}
void FailNextStart(int errorCode) {
    controls().failNextStart = errorCode;
}
int64_t PresentCount() {
    // Counts Present and KeepAlive calls alike since the last End().
    return controls().presents;
}
int ErrorBoxCount() {
    return controls().errorBoxes;
}
std::u16string LastErrorBoxText() {
    return controls().lastErrorBox;
}

}  // namespace headless
}  // namespace gamelib
