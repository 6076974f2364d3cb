// Internal to the library layer: hands every SDL event (real or injected) to the modules that want
// it.
#pragma once

#include <SDL2/SDL_events.h>

#include <functional>

namespace gamelib {
struct TextKeyEvent;
}

namespace gamelib::detail {

// The window backend's message pump and the headless injectors both call this, so input
// takes one road whether it came from a device or from a test.
void DispatchSdlEvent(const SDL_Event& event);
int AddSdlEventHook(std::function<void(const SDL_Event&)> hook);
void RemoveSdlEventHook(int id);

// Reads a key press or release of the window system's own (X11) event; false for anything
// else.
bool DesktopKeyEvent(const SDL_SysWMmsg* message, TextKeyEvent* out);

}  // namespace gamelib::detail
