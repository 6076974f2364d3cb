// The headless backend: a virtual clock that moves one step per message round unless a test
// holds it, injected window states and counted presents and error boxes.
#include "gamelib/HeadlessBackend.h"

#include "gamelib/System.h"

namespace gamelib {
namespace detail {

HeadlessBackend& TheHeadless() {
    static HeadlessBackend backend;
    return backend;
}

SystemBackend& TheHeadlessBackend() {
    return TheHeadless();
}

int HeadlessBackend::Start(const std::u16string&, int, int, bool) {
    const int err = c_.failNextStart;
    c_.failNextStart = kErrNone;
    return err;
}

void HeadlessBackend::End() {
    c_ = Controls{};
}

bool HeadlessBackend::Pump(int64_t interval) {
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

void HeadlessBackend::ShowErrorBox(const std::u16string&, const std::u16string& text) {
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
    controls().clock = micros;
    controls().clockManual = true;
}
void AdvanceClock(int64_t micros) {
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
    detail::RaiseCloseRequest();
}
void SetGraphicsApiLevel(int level) {
    controls().apiLevel = level;
}
void SetMessageHook(std::function<bool()> hook) {
    controls().hook = std::move(hook);
}
void SetDesktopSize(int w, int h) {
    controls().desktopW = w;
    controls().desktopH = h;
}
void FailNextStart(int errorCode) {
    controls().failNextStart = errorCode;
}
int64_t PresentCount() {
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
